/*
 * Picks the TIFF Photometric value that tells a reader what a page's pixel values mean. The depth
 * decides first, then the palette for 4 and 8 bits, or the compression for the rest. A 1-bit page
 * is tagged MinIsWhite whatever its palette holds, so NeedsBitInversion has to be asked as well,
 * to learn whether the bits must be flipped to agree with that tag.
 */
#include "engine/tiff/TiffPhotometric.h"

#include <tiff.h>

#include "engine/tiff/TiffCompression.h"

namespace engine::tiff {

namespace {

int GrayOf(const kit::Rgbq& entry) {
    // The weights add up to 1024, so the shift by 10 brings white back to exactly 255.
    return (306 * entry.red + 601 * entry.green + 117 * entry.blue) >> 10;
}

}  // namespace

bool IsMinIsBlackPalette(const kit::Image& page) {
    const int bpp = page.Bpp();
    if (bpp != 4 && bpp != 8) {
        return false;
    }
    const auto& palette = page.Palette();
    const size_t entries = size_t{1} << bpp;
    if (palette.size() < entries) {
        return false;
    }
    const int top = int(entries) - 1;
    for (size_t i = 0; i < entries; ++i) {
        // At 4 bits the steps are 17 wide: entry 5 must be 5 * 255 / 15 = 85.
        const int value = int(i) * 255 / top;
        const kit::Rgbq& entry = palette[i];
        if (entry.red != value || entry.green != value || entry.blue != value) {
            return false;
        }
    }
    return true;
}

bool NeedsBitInversion(const kit::Image& page) {
    const auto& palette = page.Palette();
    if (page.Bpp() != 1 || palette.size() < 2) {
        return false;
    }
    // Two equally bright entries leave the bits as they are.
    return GrayOf(palette[0]) < GrayOf(palette[1]);
}

uint16_t PhotometricFor(const kit::Image& page, uint32_t kitCompression) {
    switch (page.Bpp()) {
        case 1:
            return PHOTOMETRIC_MINISWHITE;
        case 4:
        case 8:
            return IsMinIsBlackPalette(page) ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE;
        default:
            return TrueColourPhotometric(kitCompression);
    }
}

uint16_t TrueColourPhotometric(uint32_t kitCompression) {
    return kitCompression == kTiffJpeg ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB;
}

}  // namespace engine::tiff
