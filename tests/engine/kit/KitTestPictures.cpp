/*
 * Builds and reads the small pictures that the kit tests compare. Colours travel as 0xRRGGBB
 * numbers and are split here into the blue, green, red byte order of stored pixels. The top-down
 * readers flip the row number before they reach the stored-coordinate accessors, so tests can
 * state expectations in either orientation.
 */
#include "tests/engine/kit/KitTestPictures.h"

#include <cstdio>
#include <cstdlib>

namespace kittest {

using engine::kit::Image;
using engine::kit::Rgbq;

Rgbq ToRgbq(Rgb colour) {
    return Rgbq{uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 0};
}

Rgb ToRgb(const Rgbq& entry) {
    return Rgb(entry.red) << 16 | Rgb(entry.green) << 8 | entry.blue;
}

Image Make(int width, int height, int bpp) {
    Image image;
    if (!image.Create(width, height, bpp)) {
        std::fprintf(stderr, "cannot make a %dx%d %d-bit picture\n", width, height, bpp);
        std::abort();
    }
    return image;
}

void SetRgb(Image& image, int x, int y, Rgb colour) {
    uint8_t* p = image.Row(y) + size_t(x) * 3;
    p[0] = uint8_t(colour);
    p[1] = uint8_t(colour >> 8);
    p[2] = uint8_t(colour >> 16);
}

Rgb GetRgb(const Image& image, int x, int y) {
    const uint8_t* p = image.Row(y) + size_t(x) * 3;
    return Rgb(p[2]) << 16 | Rgb(p[1]) << 8 | p[0];
}

Rgb TopDown(const Image& image, int x, int y) {
    // Stored row 0 is the bottom of the picture: with a height of 5, row 0 from the top is stored
    // row 4.
    return ToRgb(image.PixelColor(x, image.Height() - 1 - y));
}

uint32_t ValueTopDown(const Image& image, int x, int y) {
    const int stored = image.Height() - 1 - y;
    return image.IsPalette() ? image.PixelIndex(x, stored) : GetRgb(image, x, stored);
}

Image Numbered(int width, int height, int bpp) {
    Image image = Make(width, height, bpp);
    if (image.IsPalette()) {
        const int count = 1 << bpp;
        for (int i = 0; i < count; ++i) {
            image.Palette()[size_t(i)] = ToRgbq(Rgb(0x102030 + i * 0x010305));
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int n = x + y * width;
            if (image.IsPalette()) {
                // The modulo keeps the index inside the palette: at 1 bit, pixel 14 of a 5 x 3
                // picture gets index 0.
                image.SetPixelIndex(x, y, uint8_t(n % (1 << bpp)));
            } else {
                // Each step moves all three channels by different amounts, so swapped channels or
                // pixels show up. The mask drops what the red channel carries past 24 bits.
                SetRgb(image, x, y, Rgb(n * 0x0B0703 + 0x010101) & 0xFFFFFF);
            }
        }
    }
    return image;
}

std::vector<uint32_t> StoredValues(const Image& image) {
    std::vector<uint32_t> values;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            values.push_back(image.IsPalette() ? image.PixelIndex(x, y) : GetRgb(image, x, y));
        }
    }
    return values;
}

}  // namespace kittest
