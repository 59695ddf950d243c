/*
 * Checks two ways of turning a picture: exact quarter turns, which only move pixels, and rotation
 * by a free angle, which computes a new canvas and samples the source. Both work in place at every
 * supported depth and keep the resolution. The exact turns also serve as the reference for the
 * free rotation at 90 degrees, where the results differ by a known shift of one row. Canvas areas
 * that the source does not cover take the first stored pixel.
 */
#include <gtest/gtest.h>

#include "tests/engine/kit/KitTestPictures.h"
#include "engine/kit/Rotate.h"

namespace {

using engine::kit::Image;
using kittest::ValueTopDown;

// At 1 and 4 bits several pixels share a byte, at 8 bits each has its own and at 24 bits each
// takes three, so every packing is exercised.
const int kDepths[] = {1, 4, 8, 24};

TEST(QuarterTurn, RightAndLeftMovePixelsExactly) {
    for (int bpp : kDepths) {
        SCOPED_TRACE(bpp);
        const Image source = kittest::Numbered(3, 5, bpp);
        Image right = kittest::Numbered(3, 5, bpp);
        Image left = kittest::Numbered(3, 5, bpp);
        right.SetResolution(300, 200);
        ASSERT_TRUE(engine::kit::RotateRight(right));
        ASSERT_TRUE(engine::kit::RotateLeft(left));
        for (const Image* turned : {&right, &left}) {
            ASSERT_EQ(turned->Width(), 5);
            ASSERT_EQ(turned->Height(), 3);
            EXPECT_EQ(turned->Bpp(), bpp);
            EXPECT_EQ(turned->Palette(), source.Palette());
        }
        // The horizontal and vertical resolutions are not swapped by the turn, although width and
        // height are.
        EXPECT_EQ(right.XDpi(), 300);
        // Picture coordinates from the top-left: clockwise, the left column becomes the top row.
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Top-left (0, 0) of the right turn comes from (0, 4), the source's bottom-left
                // corner; for the left turn it comes from (2, 0), the top-right corner.
                EXPECT_EQ(ValueTopDown(right, x, y), ValueTopDown(source, y, 4 - x)) << x << y;
                EXPECT_EQ(ValueTopDown(left, x, y), ValueTopDown(source, 2 - y, x)) << x << y;
            }
        }
    }
}

TEST(QuarterTurn, RotationStepTurnsByQuarters) {
    for (int bpp : kDepths) {
        SCOPED_TRACE(bpp);
        const Image source = kittest::Numbered(3, 5, bpp);
        Image half = kittest::Numbered(3, 5, bpp);
        ASSERT_TRUE(engine::kit::RotationStep(half, 180));
        ASSERT_EQ(half.Width(), 3);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(ValueTopDown(half, x, y), ValueTopDown(source, 2 - x, 4 - y));
            }
        }
        Image back = kittest::Numbered(3, 5, bpp);
        ASSERT_TRUE(engine::kit::RotationStep(back, 90));
        // 90 and then 270 degrees make a full turn, so every stored value must be back in its
        // place.
        ASSERT_TRUE(engine::kit::RotationStep(back, 270));
        EXPECT_EQ(kittest::StoredValues(back), kittest::StoredValues(source));
        ASSERT_TRUE(engine::kit::RotationStep(back, 0));
        EXPECT_EQ(kittest::StoredValues(back), kittest::StoredValues(source));
    }
}

TEST(GeneralRotation, QuarterAnglesGiveTheQuarterTurnSizes) {
    // The floating-point cosine of a quarter turn is not exactly 0. The canvas must still be
    // exactly 500 x 1000, with no extra pixel from rounding.
    for (float angle : {90.0f, 270.0f, -90.0f}) {
        Image image = kittest::Make(1000, 500, 1);
        ASSERT_TRUE(engine::kit::Rotate(image, angle));
        EXPECT_EQ(image.Width(), 500) << angle;
        EXPECT_EQ(image.Height(), 1000) << angle;
    }
    Image same = kittest::Numbered(3, 5, 24);
    ASSERT_TRUE(engine::kit::Rotate(same, 0.0f));
    EXPECT_EQ(kittest::StoredValues(same), kittest::StoredValues(kittest::Numbered(3, 5, 24)));
}

TEST(GeneralRotation, NinetyDegreesTurnsClockwiseWithTheKitsPixelCentres) {
    // The rounding of the source position shifts the turned picture by one stored row: stored
    // row j of the result is stored row j - 1 of the exact quarter turn, and row 0 is
    // uncovered, so it takes the first stored pixel.
    for (int bpp : kDepths) {
        SCOPED_TRACE(bpp);
        const Image source = kittest::Numbered(3, 5, bpp);
        Image turned = kittest::Numbered(3, 5, bpp);
        Image exact = kittest::Numbered(3, 5, bpp);
        ASSERT_TRUE(engine::kit::Rotate(turned, 90.0f));
        ASSERT_TRUE(engine::kit::RotateRight(exact));
        ASSERT_EQ(turned.Width(), 5);
        ASSERT_EQ(turned.Height(), 3);
        const uint32_t first =
            source.IsPalette() ? source.PixelIndex(0, 0) : kittest::GetRgb(source, 0, 0);
        for (int x = 0; x < 5; ++x) {
            // With a height of 3, row 2 from the top is stored row 0, the uncovered one.
            EXPECT_EQ(ValueTopDown(turned, x, 2), first);
            for (int j = 1; j < 3; ++j) {
                // Stored row j is row 2 - j from the top, and stored row j - 1 is row 3 - j: for j
                // = 1, row 1 of the turned picture equals row 2 of the exact one.
                EXPECT_EQ(ValueTopDown(turned, x, 2 - j), ValueTopDown(exact, x, 3 - j));
            }
        }
    }
}

TEST(GeneralRotation, FortyFiveDegreesGrowsTheCanvasAndFillsCornersWithTheFirstPixel) {
    for (int bpp : kDepths) {
        SCOPED_TRACE(bpp);
        Image image = kittest::Make(9, 5, bpp);
        const uint32_t inside = bpp == 24 ? 0x0000FF : 1;
        // The first pixel differs from all others, and above 1 bit it is not 0 either, so a corner
        // left at zero cannot pass for a filled one. At 1 bit 0 is the one value left beside the
        // inside colour.
        const uint32_t first = bpp == 24 ? 0xFF0000 : (bpp == 1 ? 0 : 2);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 9; ++x) {
                const uint32_t v = (x == 0 && y == 0) ? first : inside;
                if (bpp == 24) {
                    kittest::SetRgb(image, x, y, v);
                } else {
                    image.SetPixelIndex(x, y, uint8_t(v));
                }
            }
        }
        image.SetResolution(150, 150);
        ASSERT_TRUE(engine::kit::Rotate(image, 45.0f));
        // (9 + 5) x cos 45 = 9.9: the bounding box rounds to 10 x 10.
        ASSERT_EQ(image.Width(), 10);
        ASSERT_EQ(image.Height(), 10);
        EXPECT_EQ(image.XDpi(), 150);
        // The turned rectangle does not reach the four canvas corners, so each must hold the first
        // pixel's value, while a pixel near the centre still shows the inside colour.
        for (const auto& [x, y] : {std::pair{0, 0}, {9, 0}, {0, 9}, {9, 9}}) {
            EXPECT_EQ(ValueTopDown(image, x, y), first) << x << "," << y;
        }
        EXPECT_EQ(ValueTopDown(image, 5, 5), inside);
    }
}

TEST(GeneralRotation, CanvasEdgesTheWalkMissesTakeTheFirstPixelToo) {
    // At 15 degrees a 3 x 3 picture grows to 4 x 4, but the walk over the turned bounding box
    // reaches only stored rows 0 to 2: row 3 must not be left black.
    Image image = kittest::Make(3, 3, 24);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            kittest::SetRgb(image, x, y, (x == 0 && y == 0) ? 0xFF0000 : 0x0000FF);
        }
    }
    ASSERT_TRUE(engine::kit::Rotate(image, 15.0f));
    // The box side is 3 x (cos 15 + sin 15) = 3.67, which rounds to 4.
    ASSERT_EQ(image.Width(), 4);
    ASSERT_EQ(image.Height(), 4);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(kittest::GetRgb(image, x, 3), 0xFF0000u) << x;
    }
}

TEST(GeneralRotation, RefusesAnAngleThatIsNotANumber) {
    Image image = kittest::Numbered(3, 5, 8);
    // The sine and cosine of these values are not numbers, so no canvas size could be derived. The
    // call must fail before it touches the picture.
    EXPECT_FALSE(engine::kit::Rotate(image, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(engine::kit::Rotate(image, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(image.Width(), 3);
    Image empty;
    EXPECT_FALSE(engine::kit::RotationStep(empty, 90));
    EXPECT_FALSE(engine::kit::RotationStep(empty, 33));
}

}  // namespace
