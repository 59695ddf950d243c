/*
 * Checks how a size rule turns a picture's dimensions into target dimensions, first as pure
 * arithmetic and then applied to a real picture. The rule holds a box width and height, where 0
 * leaves a side open, a flag that keeps proportions and a flag that allows enlarging.
 */
#include <gtest/gtest.h>

#include "engine/kit/SizeRule.h"
#include "tests/engine/kit/KitTestPictures.h"

namespace {

using engine::kit::PixelSize;
using engine::kit::SizeRule;

// Letter at 150 dpi: 1275 x 1650 portrait, 1650 x 1275 landscape.
TEST(SizeRule, SizesEachPictureByItsOwnProportions) {
    // With proportions kept, the tighter side sets the scale and the other is rounded: 1275 x 1650
    // in a 1000 box gives 1275 x 1000 / 1650 = 772.7, so 773. A scaled side is held at 1 or more:
    // 4000 x 2 at width 100 would give 0.05.
    const struct {
        const char* what;
        int width, height;
        SizeRule rule;
        PixelSize want;
    } cases[] = {
        {"portrait in a square box", 1275, 1650, {1000, 1000, true, false}, {773, 1000}},
        {"landscape in a square box", 1650, 1275, {1000, 1000, true, false}, {1000, 773}},
        {"width alone, portrait", 1275, 1650, {1000, 0, true, false}, {1000, 1294}},
        {"width alone, landscape", 1650, 1275, {1000, 0, true, false}, {1000, 773}},
        {"height alone", 1650, 1275, {0, 500, true, false}, {647, 500}},
        {"a wide box: the height sets it", 1275, 1650, {5000, 825, true, false}, {638, 825}},
        {"smaller than the box: kept", 612, 792, {1000, 1000, true, false}, {612, 792}},
        {"smaller than the box, enlarged", 612, 792, {1000, 1000, true, true}, {773, 1000}},
        {"a side never falls to 0", 4000, 2, {100, 0, true, false}, {100, 1}},
        {"exact stretches", 1650, 1275, {1000, 1000, false, false}, {1000, 1000}},
        {"exact with one side does nothing", 1650, 1275, {1000, 0, false, false}, {1650, 1275}},
        {"no sides does nothing", 1650, 1275, {0, 0, true, true}, {1650, 1275}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelSize got = engine::kit::SizeUnderRule(c.width, c.height, c.rule);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
    }
}

TEST(SizeRule, ResamplesThePictureAndLeavesItAloneWhenNotActive) {
    engine::kit::Image image = kittest::Numbered(40, 20, 24);
    ASSERT_TRUE(engine::kit::ApplySizeRule(image, {10, 10, true, false}));
    EXPECT_EQ(image.Width(), 10);
    EXPECT_EQ(image.Height(), 5);

    engine::kit::Image blank;  // nothing to do: not an error
    EXPECT_TRUE(engine::kit::ApplySizeRule(blank, {}));
    // An active rule needs a picture to resample, so the same blank picture is now an error.
    EXPECT_FALSE(engine::kit::ApplySizeRule(blank, {10, 0, true, false}));
}

}  // namespace
