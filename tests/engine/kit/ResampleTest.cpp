/*
 * Checks nearest-pixel resizing, which replaces the picture in place while its palette and
 * resolution stay. Small pictures whose pixel values reveal their source position are resized, and
 * the result is compared with the source pixel that a truncated single-precision product selects.
 * Equal sizes, impossible sizes and an empty picture cover the paths on which nothing is
 * resampled.
 */
#include <gtest/gtest.h>

#include "tests/engine/kit/KitTestPictures.h"
#include "engine/kit/Resample.h"

namespace {

using engine::kit::Image;

// A picture one row high whose pixel x has value x (palette index, or blue channel).
Image Ramp(int width, int bpp) {
    Image image = kittest::Make(width, 1, bpp);
    for (int x = 0; x < width; ++x) {
        if (bpp == 24) {
            kittest::SetRgb(image, x, 0, uint32_t(x));
        } else {
            // The modulo keeps the value within the depth's range once the picture is wider than
            // the palette is long.
            image.SetPixelIndex(x, 0, uint8_t(x % (1 << bpp)));
        }
    }
    return image;
}

TEST(Resample, SourceColumnUsesTheSinglePrecisionQuotient) {
    // 2 / 50 and 2 / 82 as 32-bit floats: 25 x q rounds up to 1, 41 x q falls just short of 1;
    // exact arithmetic would say 1 and 1, double arithmetic 0 and 0.
    const struct {
        int oldWidth, newWidth, column;
        uint32_t source;
    } cases[] = {{2, 50, 25, 1}, {2, 82, 41, 0}, {2, 50, 24, 0}, {2, 82, 42, 1}, {10, 3, 2, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldWidth << " -> " << c.newWidth);
        Image image = Ramp(c.oldWidth, 8);
        ASSERT_TRUE(engine::kit::Resample(image, c.newWidth, 1));
        ASSERT_EQ(image.Width(), c.newWidth);
        EXPECT_EQ(image.PixelIndex(c.column, 0), c.source);
    }
}

TEST(Resample, EveryDepthKeepsItsPaletteAndPicksNearestPixels) {
    for (int bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(bpp);
        const Image source = kittest::Numbered(5, 3, bpp);
        Image image = kittest::Numbered(5, 3, bpp);
        image.SetResolution(111, 222);
        ASSERT_TRUE(engine::kit::Resample(image, 11, 7));
        ASSERT_EQ(image.Width(), 11);
        ASSERT_EQ(image.Height(), 7);
        EXPECT_EQ(image.Palette(), source.Palette());
        EXPECT_EQ(image.YDpi(), 222);
        // The quotients must stay float for the expected positions to match the resizer's. The
        // last column gives 10 x 0.4545 = 4.5, so source column 4, and the last row 6 x 0.4286 =
        // 2.6, so row 2; both stay inside the source.
        const float qx = 5.0f / 11.0f;
        const float qy = 3.0f / 7.0f;
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 11; ++x) {
                const int sx = int(float(x) * qx);
                const int sy = int(float(y) * qy);
                const uint32_t want = source.IsPalette() ? source.PixelIndex(sx, sy)
                                                         : kittest::GetRgb(source, sx, sy);
                const uint32_t got =
                    image.IsPalette() ? image.PixelIndex(x, y) : kittest::GetRgb(image, x, y);
                EXPECT_EQ(got, want) << x << "," << y;
            }
        }
        ASSERT_TRUE(engine::kit::Resample(image, 2, 1));  // shrinking: first column, first row
        EXPECT_EQ(image.Width(), 2);
    }
}

TEST(Resample, SameSizeLeavesThePictureAloneAndBadSizesAreRefused) {
    Image image = kittest::Numbered(5, 3, 24);
    const std::vector<uint32_t> before = kittest::StoredValues(image);
    ASSERT_TRUE(engine::kit::Resample(image, 5, 3));
    EXPECT_EQ(kittest::StoredValues(image), before);
    // A refused size leaves the pixels untouched, unlike a refused Image::Create, which empties
    // the picture. 70000 x 70000 is a positive size but goes over the memory limit.
    for (const auto& [w, h] : {std::pair{0, 3}, {5, 0}, {-1, -1}, {70000, 70000}}) {
        EXPECT_FALSE(engine::kit::Resample(image, w, h)) << w << "x" << h;
        EXPECT_EQ(kittest::StoredValues(image), before);
    }
    Image empty;
    EXPECT_FALSE(engine::kit::Resample(empty, 4, 4));
}

}  // namespace
