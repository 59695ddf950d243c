#pragma once

#include <cstdint>

#include "engine/kit/Image.h"

namespace engine::tiff {

// The kit's TIFF codec option values: which compression the TIFF encoder uses for a page.
enum TiffKitCompression : uint32_t {
    kTiffNone = 1,
    kTiffCcittRle = 2,  // CCITT modified Huffman run lengths
    kTiffFax3 = 3,      // CCITT Group 3
    kTiffFax4 = 4,      // CCITT Group 4
    kTiffLzw = 5,
    kTiffPackBits = 32773,
    kTiffJpeg = 19999,
};

// The engine's compression code (0 none, 1 LZW, 2 JPEG, 3 PackBits, 4 Group 4, 5 Group 3,
// 6 modified Huffman, 7 no colour reduction) for a page of the given palette depth (0, 1, 4
// or 8; 0 stands for 24 bits) turned into the kit's TIFF codec option.
uint32_t KitCompressionFor(int compressionCode, int paletteDepth, bool gray);

// The compression actually written for `page`: the requested one when the page can carry it,
// LZW otherwise (CCITT needs a 1-bit page; JPEG a 24-bit page or an 8-bit page whose palette
// is the identity gray ramp). Unknown values also give LZW.
uint32_t FitCompression(uint32_t kitCompression, const kit::Image& page);
// The same for a 24-bit page.
uint32_t FitTrueColourCompression(uint32_t kitCompression);

// The value of the TIFF Compression tag for a kit codec option value.
uint16_t CompressionTag(uint32_t kitCompression);

}  // namespace engine::tiff
