/*
 * Turns the engine's compression code into a kit option, fits an option to what a page can hold,
 * and maps the result to libtiff's tag value. The first step knows only the settings, so its
 * answer is a wish; the fitting step looks at the real page and falls back to LZW.
 */
#include "engine/tiff/TiffCompression.h"

#include <tiff.h>

#include "engine/tiff/TiffPhotometric.h"

namespace engine::tiff {

namespace {

// Rows: depth 1, 4, 8, 24. Columns: codes 1 to 6, then every other code but 0.
constexpr uint32_t kMapping[4][7] = {
    {kTiffLzw, kTiffFax4, kTiffFax4, kTiffFax4, kTiffFax3, kTiffCcittRle, kTiffFax4},
    {kTiffLzw, kTiffLzw, kTiffPackBits, kTiffLzw, kTiffLzw, kTiffLzw, kTiffLzw},
    {kTiffLzw, kTiffLzw, kTiffPackBits, kTiffLzw, kTiffLzw, kTiffLzw, kTiffLzw},
    {kTiffLzw, kTiffJpeg, kTiffPackBits, kTiffJpeg, kTiffJpeg, kTiffJpeg, kTiffJpeg},
};

int DepthRow(int paletteDepth) {
    switch (paletteDepth) {
        case 1:
            return 0;
        case 4:
            return 1;
        case 8:
            return 2;
        default:
            return 3;
    }
}

}  // namespace

uint32_t KitCompressionFor(int compressionCode, int paletteDepth, bool gray) {
    if (compressionCode == 0) {
        return kTiffNone;
    }
    // Tested before the table, whose entry for code 2 at depth 8 is LZW: a gray page can go into
    // JPEG, a coloured palette page cannot.
    if (paletteDepth == 8 && compressionCode == 2 && gray) {
        return kTiffJpeg;
    }
    // Codes 1 to 6 give columns 0 to 5 and the rest, such as 7 or -1, column 6, so the index stays
    // in range. Code 4 at depth 1 reads row 0, column 3: Group 4.
    const int column = compressionCode >= 1 && compressionCode <= 6 ? compressionCode - 1 : 6;
    return kMapping[DepthRow(paletteDepth)][column];
}

uint32_t FitTrueColourCompression(uint32_t kitCompression) {
    switch (kitCompression) {
        case kTiffNone:
        case kTiffLzw:
        case kTiffPackBits:
        case kTiffJpeg:
            return kitCompression;
        default:
            return kTiffLzw;
    }
}

uint32_t FitCompression(uint32_t kitCompression, const kit::Image& page) {
    if (page.Bpp() == 24) {
        return FitTrueColourCompression(kitCompression);
    }
    switch (kitCompression) {
        case kTiffNone:
        case kTiffLzw:
        case kTiffPackBits:
            return kitCompression;
        case kTiffCcittRle:
        case kTiffFax3:
        case kTiffFax4:
            return page.Bpp() == 1 ? kitCompression : kTiffLzw;
        case kTiffJpeg:
            // JPEG data has no colour map, so the pixel values themselves must already be the gray
            // levels.
            if (page.Bpp() == 8 && IsMinIsBlackPalette(page)) {
                return kitCompression;
            }
            return kTiffLzw;
        default:
            return kTiffLzw;
    }
}

uint16_t CompressionTag(uint32_t kitCompression) {
    switch (kitCompression) {
        case kTiffCcittRle:
            return COMPRESSION_CCITTRLE;
        case kTiffFax3:
            return COMPRESSION_CCITTFAX3;
        case kTiffFax4:
            return COMPRESSION_CCITTFAX4;
        case kTiffLzw:
            return COMPRESSION_LZW;
        case kTiffPackBits:
            return COMPRESSION_PACKBITS;
        case kTiffJpeg:
            return COMPRESSION_JPEG;
        default:
            return COMPRESSION_NONE;
    }
}

}  // namespace engine::tiff
