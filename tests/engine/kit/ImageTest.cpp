/*
 * Exercises the picture class itself: creation with padded rows and default palettes, refusal of
 * bad or oversized dimensions, packed pixel access, resolution conversion and the handover of one
 * picture to another. The cases fix which state belongs to the pixels and which outlives them: a
 * failed Create empties the picture, while resolution, JPEG quality and codec options survive
 * TakePicture.
 */
#include <gtest/gtest.h>

#include <climits>

#include "tests/engine/kit/KitTestPictures.h"
#include "engine/kit/Image.h"

namespace {

using engine::kit::Image;
using engine::kit::Rgbq;

TEST(Image, CreateLaysOutPaddedRowsAndStandardPalettes) {
    struct Case {
        int width, height, bpp;
        size_t stride;
        size_t paletteSize;
    };
    // Rows are padded to whole multiples of 4 bytes: 33 pixels at 1 bit need 5 bytes and take 8, 3
    // pixels at 24 bits need 9 and take 12, and 4 pixels at 24 bits fill 12 exactly.
    const Case cases[] = {
        {1, 1, 1, 4, 2},   {33, 2, 1, 8, 2},  {9, 3, 4, 8, 16},
        {5, 3, 8, 8, 256}, {3, 5, 24, 12, 0}, {4, 1, 24, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bpp);
        Image image;
        ASSERT_TRUE(image.Create(c.width, c.height, c.bpp));
        EXPECT_EQ(image.Stride(), c.stride);
        EXPECT_EQ(image.BitsSize(), c.stride * size_t(c.height));
        EXPECT_EQ(image.Palette().size(), c.paletteSize);
        EXPECT_EQ(image.XDpi(), 96);
        EXPECT_EQ(image.JpegQuality(), 90);
    }
    Image bw = kittest::Make(3, 3, 1);
    EXPECT_EQ(kittest::ToRgb(bw.Palette()[0]), 0x000000u);
    EXPECT_EQ(kittest::ToRgb(bw.Palette()[1]), 0xFFFFFFu);
    EXPECT_EQ(kittest::ToRgb(kittest::Make(3, 3, 4).Palette()[15]), 0xFFFFFFu);
    EXPECT_EQ(kittest::ToRgb(kittest::Make(3, 3, 4).Palette()[1]), 0x111111u);
    // The default 8-bit palette is already a gray ramp. The 4-bit one steps by 0x111111 and is not
    // reported as a ramp.
    EXPECT_TRUE(kittest::Make(3, 3, 8).IsGrayRamp());
    EXPECT_FALSE(kittest::Make(3, 3, 4).IsGrayRamp());
}

TEST(Image, RefusesPicturesOverTheSizeLimitAndStaysEmpty) {
    struct Case {
        int width, height, bpp;
        const char* error;
    };
    const Case cases[] = {
        {8, (1 << 28) + 1, 1, Image::kMaxMemoryError},  // 2^31 + 8 bits
        {30000, 30000, 24, Image::kMaxMemoryError},
        {INT_MAX, INT_MAX, 24, Image::kMaxMemoryError},  // would overflow 32 and 64-bit sums
        {46341, 46341, 1, Image::kMaxMemoryError},
        {0, 5, 24, nullptr},
        {5, -1, 8, nullptr},
        {5, 5, 16, nullptr},
        {5, 5, 32, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bpp);
        // Starting from a valid 2 x 2 picture shows that a refused Create drops the old pixels
        // too, instead of leaving the picture as it was.
        Image image = kittest::Make(2, 2, 24);
        const engine::kit::Status s = image.Create(c.width, c.height, c.bpp);
        EXPECT_FALSE(s);
        if (c.error) {
            EXPECT_EQ(s.error(), c.error);
            EXPECT_EQ(image.LastError(), c.error);
        }
        EXPECT_FALSE(image.IsValid());
        EXPECT_EQ(image.Width(), 0);
        EXPECT_EQ(image.BitsSize(), 0u);
    }
}

TEST(Image, PacksPaletteIndicesMostSignificantBitsFirst) {
    Image one = kittest::Make(10, 2, 1);
    one.SetPixelIndex(0, 1, 1);
    one.SetPixelIndex(9, 1, 1);
    // Pixel 0 is the top bit of byte 0, and pixel 9 is the second bit from the top of byte 1,
    // hence 0x80 and 0x40.
    EXPECT_EQ(one.Row(1)[0], 0x80);
    EXPECT_EQ(one.Row(1)[1], 0x40);
    EXPECT_EQ(one.Row(0)[0], 0x00);
    Image four = kittest::Make(3, 1, 4);
    four.SetPixelIndex(0, 0, 0xA);
    four.SetPixelIndex(1, 0, 0x5);
    four.SetPixelIndex(2, 0, 0xF);
    EXPECT_EQ(four.Row(0)[0], 0xA5);
    EXPECT_EQ(four.Row(0)[1], 0xF0);
    EXPECT_EQ(four.PixelIndex(1, 0), 0x5);
    EXPECT_EQ(kittest::ToRgb(four.PixelColor(2, 0)), 0xFFFFFFu);
    // Outside the picture: nothing is read or written.
    four.SetPixelIndex(3, 0, 1);
    // Column 3 would fall in the low half of byte 1, still inside the padded row, so the limit has
    // to be the width and not the stride.
    four.SetPixelIndex(-1, 0, 1);
    EXPECT_EQ(four.PixelIndex(3, 0), 0);
}

TEST(Image, ConvertsResolutionToPixelsPerMetre) {
    // Dots per inch are divided by 0.0254 and rounded to the nearest whole number: 96 gives
    // 3779.53, so 3780, and 1 gives 39.37, so 39.
    const std::pair<int, int32_t> cases[] = {
        {96, 3780}, {72, 2835}, {150, 5906}, {300, 11811}, {600, 23622}, {1, 39}, {0, 0},
    };
    for (const auto& [dpi, ppm] : cases) {
        EXPECT_EQ(Image::DpiToPelsPerMeter(dpi), ppm) << dpi;
    }
    // A result too large for 32 bits is held at the maximum instead of wrapping.
    EXPECT_EQ(Image::DpiToPelsPerMeter(INT_MAX), INT32_MAX);
    Image image;
    image.SetResolution(200, 100);
    EXPECT_EQ(image.XPelsPerMeter(), 7874);
    EXPECT_EQ(image.YPelsPerMeter(), 3937);
}

TEST(Image, TakePictureKeepsResolutionQualityAndCodecOptions) {
    Image target;
    target.SetResolution(300, 150);
    target.SetJpegQuality(42);
    target.SetCodecOption(16, engine::kit::kFormatJpeg);
    target.SetCodecOption(5, engine::kit::kFormatTiff);
    Image source = kittest::Make(3, 2, 4);
    source.SetResolution(72, 72);
    source.SetImportantColours(7);
    source.Palette()[3] = Rgbq{1, 2, 3, 0};
    target.TakePicture(std::move(source));
    EXPECT_EQ(target.Width(), 3);
    EXPECT_EQ(target.Bpp(), 4);
    EXPECT_EQ(target.ImportantColours(), 7u);
    EXPECT_EQ(target.Palette()[3], (Rgbq{1, 2, 3, 0}));
    // The source's 72 dpi is discarded; size, depth, palette and important colours came across
    // with the pixels.
    EXPECT_EQ(target.XDpi(), 300);
    EXPECT_EQ(target.YDpi(), 150);
    EXPECT_EQ(target.JpegQuality(), 42);
    EXPECT_EQ(target.CodecOption(engine::kit::kFormatJpeg), 16u);
    EXPECT_EQ(target.CodecOption(engine::kit::kFormatTiff), 5u);
    EXPECT_EQ(target.CodecOption(engine::kit::kFormatPng), 0u);
    target.Clear();
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(target.XDpi(), 300);
}

}  // namespace
