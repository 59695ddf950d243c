#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "kit/Image.h"

namespace imgkit {

// Finds the palette entry nearest to a colour: least sum of squared red, green and blue
// differences over the first `count` entries; among equal distances the lowest index.
class NearestEntryFinder {
public:
    NearestEntryFinder(const std::vector<Rgbq>& palette, size_t count);
    uint8_t Find(uint8_t red, uint8_t green, uint8_t blue) const;

private:
    std::vector<int32_t> red_, green_, blue_;  // padded to a multiple of 8 with far colours
    size_t count_ = 0;
};

// Remembers the nearest entry of every 24-bit colour met so far. A large picture gets a table
// over all 2^24 colours (its pages are only touched where colours occur); a small one a
// direct-mapped cache.
class NearestEntryMemo {
public:
    NearestEntryMemo(const NearestEntryFinder& finder, uint64_t pixelCount);
    uint8_t Find(uint8_t red, uint8_t green, uint8_t blue);

private:
    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };
    static constexpr uint32_t kSmallSlots = 4096;

    const NearestEntryFinder& finder_;
    std::unique_ptr<uint8_t, FreeDeleter> index_;  // full table: entry of each colour
    std::unique_ptr<uint8_t, FreeDeleter> known_;  // full table: one bit per colour
    std::vector<uint32_t> slotKey_;                // small cache: colour + 1, 0 when empty
    std::vector<uint8_t> slotIndex_;
};

}  // namespace imgkit
