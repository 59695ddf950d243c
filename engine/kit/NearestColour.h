#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/kit/Image.h"

namespace engine::kit {

// Finds the palette entry nearest to a colour: least sum of squared red, green and blue
// differences over the first `count` entries; among equal distances the lowest index.
//
// Colour space is cut into 8 x 8 x 8 cells. The first query in a cell lists the entries that
// can be nearest to any colour of that cell: those whose least distance to the cell is within
// the greatest distance of the cell to its best-placed entry. Later queries there scan only
// that list, in index order, which keeps the lowest-index rule.
class NearestEntryFinder {
public:
    NearestEntryFinder(const std::vector<Rgbq>& palette, size_t count);
    uint8_t Find(uint8_t red, uint8_t green, uint8_t blue);

private:
    struct Entry {
        int16_t red, green, blue;
        uint8_t index;
    };
    static constexpr int kCellShift = 3;
    static constexpr int kCellsPerSide = 256 >> kCellShift;
    static constexpr uint32_t kUnbuilt = 0xFFFFFFFF;

    uint8_t Scan(const Entry* entries, size_t count, int red, int green, int blue) const;
    uint32_t BuildCell(uint32_t cell);

    std::vector<Entry> entries_;
    std::vector<uint32_t> cellStart_;  // offset into candidates_, kUnbuilt until first query
    std::vector<Entry> candidates_;    // each cell's list, preceded by its length in .index
};

// Remembers recent answers of a finder in a small direct-mapped cache keyed on the colour,
// which stays in the processor's cache and serves the repeated colours of a page.
class NearestEntryMemo {
public:
    explicit NearestEntryMemo(NearestEntryFinder& finder);
    uint8_t Find(uint8_t red, uint8_t green, uint8_t blue);

private:
    static constexpr uint32_t kSlots = 8192;
    NearestEntryFinder& finder_;
    std::vector<uint32_t> slotKey_;  // colour + 1; 0 when empty
    std::vector<uint8_t> slotIndex_;
};

}  // namespace engine::kit
