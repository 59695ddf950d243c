#pragma once

#include <cstddef>

#include "render/pagerip/HugeMemory.h"

namespace render::pagerip {

// Pixel memory for one band, kept from page to page (and from window to window) and never
// cleared: every band is painted white before it is drawn.
class BandBuffer {
public:
    BandBuffer() = default;
    ~BandBuffer() { Release(); }
    BandBuffer(const BandBuffer&) = delete;
    BandBuffer& operator=(const BandBuffer&) = delete;

    // At least `size` bytes; null when the memory cannot be had.
    unsigned char* Reserve(size_t size) {
        if (size > size_) {
            Release();
            data_ = static_cast<unsigned char*>(MapHuge(size));
            size_ = data_ ? size : 0;
        }
        return data_;
    }

    // The memory the last Reserve gave; null when none is held.
    unsigned char* Data() const { return data_; }

    void Release() {
        UnmapHuge(data_, size_);
        data_ = nullptr;
        size_ = 0;
    }

private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace render::pagerip
