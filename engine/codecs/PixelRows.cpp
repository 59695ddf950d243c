/*
 * Tests palettes for grayness and expands packed palette rows into bytes for the encoders. Each
 * row function finds its indices with IndexAt and writes into a buffer the caller has sized for
 * the picture's width. The two that yield colours look them up through EntryOf, so an index past
 * the end of the palette gives a default entry instead of a read beyond it.
 */
#include "engine/codecs/PixelRows.h"

namespace engine::codecs::rows {

using kit::Image;
using kit::Rgbq;

// The order of the entries does not matter here, so a palette running from white to black passes,
// though it fails HasLevelRamp.
bool HasGrayPalette(const Image& image) {
    if (!image.IsPalette()) {
        return false;
    }
    for (const Rgbq& entry : image.Palette()) {
        if (entry.red != entry.green || entry.red != entry.blue) {
            return false;
        }
    }
    return true;
}

bool HasLevelRamp(const Image& image) {
    if (!image.IsPalette()) {
        return false;
    }
    const auto& palette = image.Palette();
    const size_t count = size_t{1} << image.Bpp();
    if (palette.size() != count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        // The division is exact for 1, 4 and 8 bits: at 4 bits the step is 255 / 15 = 17, giving
        // 0, 17, 34 up to 255.
        const auto level = static_cast<uint8_t>(i * 255 / (count - 1));
        const Rgbq& entry = palette[i];
        if (entry.red != level || entry.green != level || entry.blue != level) {
            return false;
        }
    }
    return true;
}

namespace {

// Palette lookups guard against pictures whose palette is shorter than their depth allows.
Rgbq EntryOf(const std::vector<Rgbq>& palette, uint8_t index) {
    return index < palette.size() ? palette[index] : Rgbq{};
}

}  // namespace

void PaletteRowToBgr(const Image& image, int storedRow, uint8_t* bgr) {
    const uint8_t* row = image.Row(storedRow);
    const auto& palette = image.Palette();
    const int bpp = image.Bpp();
    for (int x = 0; x < image.Width(); ++x) {
        const Rgbq entry = EntryOf(palette, IndexAt(row, x, bpp));
        *bgr++ = entry.blue;
        *bgr++ = entry.green;
        *bgr++ = entry.red;
    }
}

void PaletteRowToGray(const Image& image, int storedRow, uint8_t* gray) {
    const uint8_t* row = image.Row(storedRow);
    const auto& palette = image.Palette();
    const int bpp = image.Bpp();
    for (int x = 0; x < image.Width(); ++x) {
        // Red stands for the gray level, which holds only for palettes that pass HasGrayPalette.
        gray[x] = EntryOf(palette, IndexAt(row, x, bpp)).red;
    }
}

void UnpackIndices(const Image& image, int storedRow, uint8_t* indices) {
    const uint8_t* row = image.Row(storedRow);
    const int bpp = image.Bpp();
    for (int x = 0; x < image.Width(); ++x) {
        indices[x] = IndexAt(row, x, bpp);
    }
}

}  // namespace engine::codecs::rows
