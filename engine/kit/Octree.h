#pragma once

#include "engine/kit/Image.h"

namespace engine::kit {

// Builds an optimised palette of at most `colourCount` entries (at least 16 leaves are kept
// while building) from the picture's colours, using `colourBits` bits per channel (values
// above 7 count as 8). Writes the entries from table[0] and returns how many were written;
// the caller zero-fills the table beforehand. Returns 0 for an empty picture.
int OctreeQuantize(const Image& image, int colourCount, int colourBits, Rgbq* table);

}  // namespace engine::kit
