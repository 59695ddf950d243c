#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/api/TestBitmaps.h"

namespace apitest {

// What an output file declares, read straight from its bytes by a reader that shares nothing
// with the engine: format, size, stored depth, palette, and a few format-specific fields.
struct ImageFacts {
    std::string format;  // bmp png jpeg gif pcx tga ras jp2 jpc tiff emf wmf, or ""
    int width = 0;
    int height = 0;
    int bits = 0;      // stored bits per pixel (palette index bits for palette pictures)
    int channels = 0;  // 3 for colour, 1 for gray or palette indices
    std::vector<Rgb> palette;
    int32_t xPelsPerMeter = 0;  // BMP
    int32_t yPelsPerMeter = 0;
    Picture picture;  // BMP only: the decoded pixels, top-down
    // JPEG: frame type (0 baseline, 1 extended sequential, 2 progressive), the number of
    // Huffman symbols defined before the first scan, and the first luminance quantisation table.
    int frameType = -1;
    int huffmanSymbols = 0;
    std::vector<uint8_t> lumaTable;
    uint32_t jp2ColourSpace = 0;  // JP2: 16 sRGB, 17 greyscale
};

ImageFacts ProbeFile(const std::string& path);

// Short name of what the file holds: "rgb", "gray" (one channel of 8 bits, or a 256-entry identity
// gray palette), "256 colours", "128 grays" (8-bit, gray palette of at most 128 levels plus black
// fill), "16 colours", "16 grays", "bw" (black and white palette, or one channel of 1 bit), or
// "unknown".
std::string Kind(const ImageFacts& facts);

// Standard Huffman tables of a baseline JPEG define this many symbols in all.
constexpr int kStandardHuffmanSymbols = 12 + 12 + 162 + 162;

}  // namespace apitest
