#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::kit::bmp {

// Expands RLE8 (bpp 8) or RLE4 (bpp 4) data into `image`, which already has the picture's
// size and depth and is zero-filled. Rows arrive bottom row first, as the image stores them.
// Fails on data that ends before the picture is complete, on runs past a row's end and on
// moves past the picture's edge.
Status ExpandRle(const uint8_t* data, size_t size, int bpp, Image& image);

}  // namespace engine::kit::bmp
