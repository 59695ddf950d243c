#pragma once

#include <cstdint>

#include "engine/kit/Image.h"

namespace engine::tiff {

// True when a 4- or 8-bit palette is exactly the gray scale that MinIsBlack stands for at that
// depth: entry i is (v, v, v) with v = i x 255 / (2^bpp - 1), the identity ramp for 8 bits.
bool IsMinIsBlackPalette(const kit::Image& page);

// For a 1-bit page: true when palette entry 0 is darker than entry 1, so that the bits must be
// inverted to store the page as MinIsWhite (0 is white).
bool NeedsBitInversion(const kit::Image& page);

// The TIFF Photometric tag value for a page written with the given kit compression.
uint16_t PhotometricFor(const kit::Image& page, uint32_t kitCompression);
// The same for a 24-bit page: YCbCr under JPEG, RGB otherwise.
uint16_t TrueColourPhotometric(uint32_t kitCompression);

}  // namespace engine::tiff
