/*
 * Finds the nearest palette entry for a colour. Small palettes are scanned whole; for larger ones
 * the colour cube is split into cells, and a cell's list of possible winners is built when a
 * colour first falls into it. The memo sits in front and remembers recent answers by colour. Find
 * changes these caches, so threads must not share a finder or memo without locking.
 */
#include "engine/kit/NearestColour.h"

#include <algorithm>
#include <limits>

namespace engine::kit {

namespace {

// Palettes this small are scanned whole; cells pay off for larger ones.
constexpr size_t kDirectScanLimit = 16;

int Square(int v) {
    return v * v;
}

// Least and greatest squared distance along one channel between value v and [lo, hi].
void ChannelSpan(int v, int lo, int hi, int& least, int& greatest) {
    least = v < lo ? Square(lo - v) : v > hi ? Square(v - hi) : 0;
    greatest = std::max(Square(v - lo), Square(v - hi));
}

}  // namespace

NearestEntryFinder::NearestEntryFinder(const std::vector<Rgbq>& palette, size_t count) {
    const size_t n = std::min(count, palette.size());
    entries_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        entries_.push_back(Entry{palette[i].red, palette[i].green, palette[i].blue, uint8_t(i)});
    }
    if (entries_.size() > kDirectScanLimit) {
        cellStart_.assign(size_t(kCellsPerSide) * kCellsPerSide * kCellsPerSide, kUnbuilt);
    }
}

uint8_t NearestEntryFinder::Scan(const Entry* entries, size_t count, int red, int green,
                                 int blue) const {
    int best = std::numeric_limits<int>::max();
    uint8_t bestIndex = 0;
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        const int d = Square(e.red - red) + Square(e.green - green) + Square(e.blue - blue);
        // The strict comparison lets the lower index win ties, provided entries come in index
        // order. An empty list gives 0.
        if (d < best) {
            best = d;
            bestIndex = e.index;
            if (d == 0) {
                break;  // an exact match: nothing can be nearer, and later ties lose
            }
        }
    }
    return bestIndex;
}

// The entry with the smallest greatest distance is within `threshold` of every colour in the cell,
// so an entry whose least distance exceeds that can never win there.
uint32_t NearestEntryFinder::BuildCell(uint32_t cell) {
    const int cellSize = 1 << kCellShift;
    const int rLo = int(cell >> (2 * 5)) * cellSize;
    const int gLo = int((cell >> 5) & (kCellsPerSide - 1)) * cellSize;
    const int bLo = int(cell & (kCellsPerSide - 1)) * cellSize;
    std::vector<int> least(entries_.size());
    int threshold = std::numeric_limits<int>::max();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        int lr, gr, lg, gg, lb, gb;
        ChannelSpan(e.red, rLo, rLo + cellSize - 1, lr, gr);
        ChannelSpan(e.green, gLo, gLo + cellSize - 1, lg, gg);
        ChannelSpan(e.blue, bLo, bLo + cellSize - 1, lb, gb);
        least[i] = lr + lg + lb;
        threshold = std::min(threshold, gr + gg + gb);
    }
    // An offset, not a pointer, because later cells may make candidates_ reallocate.
    const auto start = uint32_t(candidates_.size());
    candidates_.push_back(Entry{0, 0, 0, 0});  // length, filled below
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Equality stays in, since such an entry could tie and win by its lower index. Copying in
        // order keeps Scan's tie rule.
        if (least[i] <= threshold) {
            candidates_.push_back(entries_[i]);
        }
    }
    // At most 256 candidates: the length is stored minus one, and there is always at least one.
    candidates_[start].index = uint8_t(candidates_.size() - start - 2);
    cellStart_[cell] = start;
    return start;
}

uint8_t NearestEntryFinder::Find(uint8_t red, uint8_t green, uint8_t blue) {
    if (entries_.size() <= kDirectScanLimit) {
        return Scan(entries_.data(), entries_.size(), red, green, blue);
    }
    // The 5-bit fields must match how BuildCell takes the cell number apart.
    const uint32_t cell = uint32_t(red >> kCellShift) << 10 | uint32_t(green >> kCellShift) << 5 |
                          uint32_t(blue >> kCellShift);
    uint32_t start = cellStart_[cell];
    if (start == kUnbuilt) {
        start = BuildCell(cell);
    }
    const size_t length = size_t(candidates_[start].index) + 1;
    return Scan(candidates_.data() + start + 1, length, red, green, blue);
}

NearestEntryMemo::NearestEntryMemo(NearestEntryFinder& finder)
    : finder_(finder), slotKey_(kSlots, 0), slotIndex_(kSlots, 0) {}

uint8_t NearestEntryMemo::Find(uint8_t red, uint8_t green, uint8_t blue) {
    const uint32_t colour = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    // The top 13 bits of the product choose the slot, so kSlots must be at least 8192.
    const uint32_t slot = (colour * 0x9E3779B1u) >> (32 - 13);
    // Keys are stored plus one, so 0 marks an unused slot and black is kept as 1. A different
    // colour in the same slot simply replaces the old one.
    if (slotKey_[slot] != colour + 1) {
        slotKey_[slot] = colour + 1;
        slotIndex_[slot] = finder_.Find(red, green, blue);
    }
    return slotIndex_[slot];
}

}  // namespace engine::kit
