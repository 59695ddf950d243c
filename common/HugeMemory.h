#pragma once

#include <cstddef>
#include <utility>

namespace common {

// Large zeroed anonymous memory starting on a 2 MiB boundary and marked for transparent huge
// pages where the system offers them. Touching a fresh page-sized buffer then costs a few
// faults instead of one for every 4 KiB, which is most of the time a light page takes on a
// virtual machine. Null when the memory cannot be had; the hint itself may be refused.
void* MapHuge(size_t size);
// Gives back memory from MapHuge, with the size it was asked for.
void UnmapHuge(void* start, size_t size);

// Memory from MapHuge that grows on demand and is kept until released; its contents are never
// cleared (fresh memory is zeroed).
class HugeBuffer {
public:
    HugeBuffer() = default;
    ~HugeBuffer() { Release(); }
    HugeBuffer(const HugeBuffer&) = delete;
    HugeBuffer& operator=(const HugeBuffer&) = delete;
    HugeBuffer(HugeBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    HugeBuffer& operator=(HugeBuffer&& other) noexcept {
        if (this != &other) {
            Release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }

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

}  // namespace common
