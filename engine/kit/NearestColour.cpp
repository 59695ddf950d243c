#include "kit/NearestColour.h"

#include <algorithm>

namespace imgkit {

namespace {

constexpr uint32_t kColourCount = uint32_t{1} << 24;
constexpr int32_t kFarAway = 4096;  // farther from any colour than every real entry
constexpr uint64_t kFullTablePixels = uint64_t{1} << 18;

}  // namespace

NearestEntryFinder::NearestEntryFinder(const std::vector<Rgbq>& palette, size_t count)
    : count_(std::min(count, palette.size())) {
    const size_t padded = (std::max<size_t>(count_, 1) + 7) & ~size_t{7};
    red_.assign(padded, kFarAway);
    green_.assign(padded, kFarAway);
    blue_.assign(padded, kFarAway);
    for (size_t i = 0; i < count_; ++i) {
        red_[i] = palette[i].red;
        green_[i] = palette[i].green;
        blue_[i] = palette[i].blue;
    }
}

uint8_t NearestEntryFinder::Find(uint8_t red, uint8_t green, uint8_t blue) const {
    // Distances of all entries first (a loop the compiler vectorises), then the first minimum:
    // that is the exact match when there is one, else the lowest index of the least distance.
    int32_t distance[256];
    const size_t n = red_.size();
    const int32_t r = red, g = green, b = blue;
    for (size_t i = 0; i < n; ++i) {
        const int32_t dr = red_[i] - r;
        const int32_t dg = green_[i] - g;
        const int32_t db = blue_[i] - b;
        distance[i] = dr * dr + dg * dg + db * db;
    }
    int32_t best = distance[0];
    for (size_t i = 1; i < n; ++i) {
        best = std::min(best, distance[i]);
    }
    size_t i = 0;
    while (distance[i] != best) {
        ++i;
    }
    return uint8_t(i);
}

NearestEntryMemo::NearestEntryMemo(const NearestEntryFinder& finder, uint64_t pixelCount)
    : finder_(finder) {
    if (pixelCount >= kFullTablePixels) {
        // calloc hands out untouched zero pages, so only the pages of colours in use cost.
        index_.reset(static_cast<uint8_t*>(std::calloc(kColourCount, 1)));
        known_.reset(static_cast<uint8_t*>(std::calloc(kColourCount / 8, 1)));
        if (index_ && known_) {
            return;
        }
        index_.reset();
        known_.reset();
    }
    slotKey_.assign(kSmallSlots, 0);
    slotIndex_.assign(kSmallSlots, 0);
}

uint8_t NearestEntryMemo::Find(uint8_t red, uint8_t green, uint8_t blue) {
    const uint32_t colour = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    if (index_) {
        uint8_t& bits = known_.get()[colour >> 3];
        const auto bit = uint8_t(1u << (colour & 7));
        uint8_t& entry = index_.get()[colour];
        if (!(bits & bit)) {
            entry = finder_.Find(red, green, blue);
            bits |= bit;
        }
        return entry;
    }
    const uint32_t slot = (colour ^ (colour >> 12) ^ (colour >> 20)) & (kSmallSlots - 1);
    if (slotKey_[slot] != colour + 1) {
        slotKey_[slot] = colour + 1;
        slotIndex_[slot] = finder_.Find(red, green, blue);
    }
    return slotIndex_[slot];
}

}  // namespace imgkit
