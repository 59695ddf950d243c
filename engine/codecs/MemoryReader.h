#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine::codecs {

// A file already in memory, read front to back by a codec library's read callback.
class MemoryReader {
public:
    MemoryReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Remaining() const { return size_ - position_; }

    // Copies the next bytes into `target`, at most `count` and no more than remain; returns how
    // many it copied.
    size_t Take(void* target, size_t count) {
        const size_t taken = std::min(count, Remaining());
        if (taken != 0) {
            std::memcpy(target, data_ + position_, taken);
        }
        position_ += taken;
        return taken;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace engine::codecs
