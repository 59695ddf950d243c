#pragma once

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

}  // namespace engine::kit
