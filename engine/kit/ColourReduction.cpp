/*
 * Picks a palette for the wanted depth and has DecreaseBpp re-code the picture against it. Depth 1
 * uses the standard black and white palette, while 4 and 8 first build one from the picture's own
 * colours.
 */
#include "engine/kit/ColourReduction.h"

#include <array>

#include "engine/kit/DecreaseBpp.h"
#include "engine/kit/Octree.h"

namespace engine::kit {

namespace {

template <size_t N>
void ReduceWithOctree(Image& image, int bpp, int colourBits) {
    // N sizes the table and is also the entry count given to both calls, so the two cannot
    // disagree.
    std::array<Rgbq, N> table{};  // entries the quantiser leaves out stay black
    OctreeQuantize(image, int(N), colourBits, table.data());
    DecreaseBpp(image, bpp, table.data(), int(N));
}

}  // namespace

void ReduceColours(Image& image, int paletteDepth) {
    if (!image.IsValid()) {
        return;
    }
    switch (paletteDepth) {
        case 1:
            DecreaseBpp(image, 1, nullptr, 2);
            break;
        case 4:
            ReduceWithOctree<16>(image, 4, 8);
            break;
        case 8:
            ReduceWithOctree<256>(image, 8, 7);
            break;
        default:
            break;
    }
}

}  // namespace engine::kit
