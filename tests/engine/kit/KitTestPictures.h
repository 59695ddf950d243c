#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/kit/Image.h"

namespace kittest {

// 0xRRGGBB, the way the tests write colours.
using Rgb = uint32_t;

engine::kit::Rgbq ToRgbq(Rgb colour);
Rgb ToRgb(const engine::kit::Rgbq& entry);

// A picture of the given depth; aborts the test program when it cannot be made.
engine::kit::Image Make(int width, int height, int bpp);

// Stored-coordinate access for 24-bit pictures (y counted from the first stored row).
void SetRgb(engine::kit::Image& image, int x, int y, Rgb colour);
Rgb GetRgb(const engine::kit::Image& image, int x, int y);

// The colour (palette pictures: resolved through the palette) at column x, row y from the top.
Rgb TopDown(const engine::kit::Image& image, int x, int y);
// The stored value at column x, row y from the top: the palette index, or 0xRRGGBB.
uint32_t ValueTopDown(const engine::kit::Image& image, int x, int y);

// A picture whose every pixel is distinct within the depth's range: value (x + y * width)
// (palette pictures modulo the palette size, with a palette of distinct colours; 24-bit
// pictures spread over the three channels).
engine::kit::Image Numbered(int width, int height, int bpp);

// Every stored value of the picture, row by row from the first stored row.
std::vector<uint32_t> StoredValues(const engine::kit::Image& image);

}  // namespace kittest
