#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::kit {

// Reads a Windows or OS/2 bitmap file held in memory: 1, 4, 8, 24 and 32 bits per pixel,
// RLE4 and RLE8 compression, 32-bit bit fields, top-down and bottom-up rows. 32-bit pictures
// become 24-bit ones. On failure `out` is left exactly as it was.
Status DecodeBmp(const uint8_t* data, size_t size, Image& out);

// Writes `image` as an uncompressed bitmap file: 14-byte file header, 40-byte info header,
// colour table for palette pictures, rows bottom-up padded to 4 bytes.
Status EncodeBmp(const Image& image, FILE* out);

// What the two headers of an uncompressed bitmap file say.
struct BmpHeaderFields {
    int width = 0;
    int height = 0;
    int bpp = 24;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colours = 0;           // colour table entries (0 for 24 bits)
    uint32_t importantColours = 0;  // 0: every entry counts
    uint32_t pixelBytes = 0;        // the rows, padded, after the colour table
};

inline constexpr size_t kBmpHeadersSize = 14 + 40;

// The 14-byte file header and the 40-byte info header that EncodeBmp writes.
std::array<uint8_t, kBmpHeadersSize> BmpHeaders(const BmpHeaderFields& fields);

}  // namespace engine::kit
