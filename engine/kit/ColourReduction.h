#pragma once

#include "engine/kit/Image.h"

namespace engine::kit {

// Reduces the picture to a palette of 2 (depth 1), 16 (depth 4) or 256 (depth 8) colours.
// Other depths leave the picture unchanged.
void ReduceColours(Image& image, int paletteDepth);

}  // namespace engine::kit
