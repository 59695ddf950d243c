/*
 * Checks the in-place conversion to 8-bit gray, which takes 24-bit pictures straight from the
 * pixels and palette pictures through their colour table. One table of colours and hand-computed
 * grays feeds both routes, so they must agree. An empty picture makes the conversion fail and
 * stays empty.
 */
#include <gtest/gtest.h>

#include "tests/engine/kit/KitTestPictures.h"
#include "engine/kit/Gray.h"

namespace {

using engine::kit::Image;
using kittest::Rgb;

// (306 R + 601 G + 117 B) >> 10, worked out by hand.
const struct {
    Rgb colour;
    uint32_t gray;
} kGrays[] = {
    {0x000000, 0},  {0xFFFFFF, 255}, {0xFF0000, 76},  {0x00FF00, 149},
    {0x0000FF, 29}, {0x0A141E, 18},  {0x808080, 128}, {0x010101, 1},
};

TEST(Gray, TrueColourPixelsTakeTheWeightedGray) {
    Image image = kittest::Make(std::size(kGrays), 1, 24);
    image.SetResolution(200, 200);
    for (size_t i = 0; i < std::size(kGrays); ++i) {
        kittest::SetRgb(image, int(i), 0, kGrays[i].colour);
    }
    ASSERT_TRUE(engine::kit::GrayScale(image));
    ASSERT_EQ(image.Bpp(), 8);
    EXPECT_TRUE(image.IsGrayRamp());
    EXPECT_EQ(image.ImportantColours(), 0u);
    EXPECT_EQ(image.XDpi(), 200);
    for (size_t i = 0; i < std::size(kGrays); ++i) {
        EXPECT_EQ(image.PixelIndex(int(i), 0), kGrays[i].gray) << std::hex << kGrays[i].colour;
    }
}

TEST(Gray, PalettePicturesGoThroughTheirPalette) {
    Image image = kittest::Make(3, 2, 4);
    for (size_t i = 0; i < 8; ++i) {
        image.Palette()[i] = kittest::ToRgbq(kGrays[i].colour);
    }
    // Six pixels use indices 2 to 7, filling the 3 x 2 picture row by row. Pixel n = 5 lands at
    // (2, 1) with index 7, whose colour 0x010101 must come out as gray 1.
    for (int n = 0; n < 6; ++n) {
        image.SetPixelIndex(n % 3, n / 3, uint8_t(n + 2));
    }
    ASSERT_TRUE(engine::kit::GrayScale(image));
    ASSERT_EQ(image.Bpp(), 8);
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(image.PixelIndex(n % 3, n / 3), kGrays[n + 2].gray);
    }
}

TEST(Gray, EmptyPictureStaysEmpty) {
    Image image;
    EXPECT_FALSE(engine::kit::GrayScale(image));
    EXPECT_FALSE(image.IsValid());
}

}  // namespace
