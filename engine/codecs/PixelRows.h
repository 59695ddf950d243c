#pragma once

#include <cstdint>

#include "engine/kit/Image.h"

// Row helpers shared by the encoders. Rows are addressed in stored order (row 0 is the bottom
// of the picture); the encoders walk them top-down themselves.
namespace engine::codecs::rows {

// Palette index of column x in a packed row of 1, 4 or 8 bits per pixel.
inline uint8_t IndexAt(const uint8_t* row, int x, int bpp) {
    switch (bpp) {
        case 1:
            return static_cast<uint8_t>((row[x >> 3] >> (7 - (x & 7))) & 1);
        case 4:
            return static_cast<uint8_t>((x & 1) != 0 ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
        default:
            return row[x];
    }
}

// Every palette entry is a shade of gray (red == green == blue).
bool HasGrayPalette(const kit::Image& image);

// The palette is the evenly spaced gray scale of its depth: entry i is i * 255 / (2^bpp - 1),
// so the indices themselves are the gray levels of a gray file of the same bit depth.
bool HasLevelRamp(const kit::Image& image);

// One stored row of a palette picture as blue, green, red triplets (width * 3 bytes).
void PaletteRowToBgr(const kit::Image& image, int storedRow, uint8_t* bgr);

// One stored row of a gray-palette picture as one gray byte per pixel.
void PaletteRowToGray(const kit::Image& image, int storedRow, uint8_t* gray);

// One stored row of a palette picture as one index byte per pixel.
void UnpackIndices(const kit::Image& image, int storedRow, uint8_t* indices);

}  // namespace engine::codecs::rows
