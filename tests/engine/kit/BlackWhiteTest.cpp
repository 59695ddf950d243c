/*
 * Checks the reduction of pictures to one bit per pixel, by a fixed threshold, by dithering and by
 * a threshold taken from a histogram. Flat gray pictures make the result countable: a threshold
 * gives all or nothing, while dithering gives a share of white equal to the gray level. The
 * default rule is compared with the general colour reduction, which has to give the same bytes.
 */
#include <gtest/gtest.h>

#include "engine/kit/BlackWhite.h"
#include "engine/kit/ColourReduction.h"
#include "tests/engine/kit/KitTestPictures.h"

namespace {

using engine::kit::BlackWhiteRule;
using engine::kit::Dither;
using engine::kit::Image;

// A 24-bit picture of one gray level.
Image Flat(int width, int height, uint8_t level) {
    Image image = kittest::Make(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The multiplication copies the level into all three channels: 112 is 0x70 and gives
            // 0x707070.
            kittest::SetRgb(image, x, y, uint32_t(level) * 0x010101u);
        }
    }
    return image;
}

// Adds up palette indices, which counts white pixels just for a 1-bit picture whose entry 1 is
// white. The caller checks depth and palette first.
int WhitePixels(const Image& image) {
    int white = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            white += image.PixelIndex(x, y);
        }
    }
    return white;
}

// With peaks at 20 and 200, a threshold from 21 to 200 separates them, because a level equal to
// the threshold counts as white. An empty histogram, or one with a single level, has no two groups
// to part and gives the fallback 128.
TEST(OtsuThreshold, SplitsBetweenTheTwoPeaks) {
    std::array<uint64_t, 256> histogram{};
    histogram[20] = 100;
    histogram[200] = 900;
    const int t = engine::kit::OtsuThreshold(histogram);
    EXPECT_GT(t, 20);
    EXPECT_LE(t, 200);
    histogram = {};
    EXPECT_EQ(engine::kit::OtsuThreshold(histogram), 128);  // nothing to split
    histogram[77] = 5;
    EXPECT_EQ(engine::kit::OtsuThreshold(histogram), 128);
}

TEST(ToBlackWhite, ThresholdAndDitheringByTheRule) {
    // The dithered range follows from the level: 112 / 255 of 4096 pixels is about 1799, and 1750
    // to 1850 leaves room for the pattern and the edges.
    const struct {
        const char* what;
        uint8_t level;
        BlackWhiteRule rule;
        int whiteLow, whiteHigh;  // of 64 x 64 pixels
    } cases[] = {
        {"nearer colour: dark gray is black", 112, {}, 0, 0},
        {"threshold below the level", 112, {100, Dither::None}, 4096, 4096},
        {"threshold at the level", 112, {112, Dither::None}, 4096, 4096},
        {"threshold above the level", 112, {113, Dither::None}, 0, 0},
        {"Floyd-Steinberg keeps the share",
         112,
         {BlackWhiteRule::kNearest, Dither::FloydSteinberg},
         1750,
         1850},
        {"ordered keeps the share", 112, {BlackWhiteRule::kNearest, Dither::Ordered}, 1750, 1850},
        {"ordered white stays white", 255, {BlackWhiteRule::kNearest, Dither::Ordered}, 4096, 4096},
        {"ordered black stays black", 0, {BlackWhiteRule::kNearest, Dither::Ordered}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image = Flat(64, 64, c.level);
        image.SetResolution(300, 300);
        ASSERT_TRUE(engine::kit::ToBlackWhite(image, c.rule));
        ASSERT_EQ(image.Bpp(), 1);
        EXPECT_EQ(image.XDpi(), 300);
        EXPECT_EQ(image.Palette()[0].red, 0);
        EXPECT_EQ(image.Palette()[1].red, 255);
        const int white = WhitePixels(image);
        EXPECT_GE(white, c.whiteLow);
        EXPECT_LE(white, c.whiteHigh);
    }
}

// The default rule is the nearest-colour reduction, pixel for pixel.
TEST(ToBlackWhite, InactiveRuleIsTheNearestColourReduction) {
    Image ours = kittest::Numbered(23, 7, 24);
    Image theirs = kittest::Numbered(23, 7, 24);
    ASSERT_TRUE(engine::kit::ToBlackWhite(ours, {}));
    engine::kit::ReduceColours(theirs, 1);
    // The sizes must match before the comparison, which reads BitsSize() bytes from both buffers.
    // It also covers the bit left over after 23 pixels in a row.
    ASSERT_EQ(ours.BitsSize(), theirs.BitsSize());
    EXPECT_TRUE(std::equal(ours.Bits(), ours.Bits() + ours.BitsSize(), theirs.Bits()));
    EXPECT_EQ(ours.ImportantColours(), theirs.ImportantColours());

    Image found = kittest::Numbered(23, 7, 8);  // a palette picture goes through its palette
    EXPECT_TRUE(engine::kit::ToBlackWhite(found, {BlackWhiteRule::kOtsu, Dither::None}));
    EXPECT_EQ(found.Bpp(), 1);
}

}  // namespace
