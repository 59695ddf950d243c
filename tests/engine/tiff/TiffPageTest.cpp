// What one written page holds: pixels, resolution, page tags, the JPEG and palette encodings,
// and the turn and resize of the page step.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/kit/Image.h"
#include "engine/tiff/SingleTiff.h"
#include "engine/tiff/TiffCompression.h"
#include "tests/engine/tiff/TestPictures.h"
#include "tests/engine/tiff/TiffReadBack.h"
#include "tests/support/Engine.h"
#include "tests/support/ScratchDir.h"

namespace writertest {

using testsupport::ScratchDir;

namespace {

// The tests fill this by position, as in {24, 2, 90} for depth, compression and quality. A new
// member therefore belongs at the end, or the existing lists would change their meaning.
struct SinglePage {
    int bpp = 24;
    int compression = 1;
    int quality = 75;
    int angle = 0;
    // With width and height at 0 the page keeps its natural size, as the turned page of 20 x 40
    // shows.
    int width = 0;
    int height = 0;
};

// Converts `picture` into a single-page TIFF through the engine; returns the engine's result.
int ConvertPage(const ScratchDir& folder, const engine::kit::Image& picture,
                const SinglePage& options, const std::string& outputName) {
    // Each call overwrites the same input file, so tests that convert several times in one folder
    // must give different output names.
    const std::string input = folder.File("input.bmp");
    if (!WriteBmp(picture, input)) {
        // 0 is neither the 1 nor the -1 that the tests know from the engine, so a failed set-up is
        // distinguishable and still fails the callers' check for 1.
        return 0;
    }
    testsupport::Engine engine;
    engine.Set(ICO_FORMAT, ICF_TIF);
    engine.Set(ICO_BPP, options.bpp);
    engine.Set(ICO_COMPRESSION, options.compression);
    engine.Set(ICO_QUALITY, options.quality);
    // The two resolutions differ so that swapping them would be noticed.
    engine.Set(ICO_XDPI, 200);
    engine.Set(ICO_YDPI, 300);
    engine.Set(ICO_ANGLE, options.angle);
    engine.Set(ICO_WIDTH, options.width);
    engine.Set(ICO_HEIGHT, options.height);
    engine.SetText(ICO_OUTPUT_FILE, folder.File(outputName));
    engine.Add(input);
    return engine.Convert();
}

// Looks at one point in the middle of each quadrant, away from the edges where JPEG blurs
// neighbouring colours. For a page of 64 x 48 the points are x = 16 and 48 with y = 12 and 36. The
// expected layout is that of an unturned picture.
void ExpectQuadrants(const TiffPage& page, int tolerance) {
    const int w = int(page.width);
    const int h = int(page.height);
    const int xs[] = {w / 4, 3 * w / 4};
    const int ys[] = {h / 4, 3 * h / 4};
    for (int y : ys) {
        for (int x : xs) {
            const Colour want = QuadrantColour(x, y, w, h);
            const Colour got = page.At(uint32_t(x), uint32_t(y));
            EXPECT_NEAR(got.red, want.red, tolerance) << x << "," << y;
            EXPECT_NEAR(got.green, want.green, tolerance) << x << "," << y;
            EXPECT_NEAR(got.blue, want.blue, tolerance) << x << "," << y;
        }
    }
}

TEST(TiffPageTest, LosslessTrueColourKeepsEveryPixelAndTheSinglePageTags) {
    // These codes give uncompressed, LZW and PackBits pages, which lose nothing, so pixels are
    // compared exactly.
    for (int code : {0, 1, 3}) {
        SCOPED_TRACE(code);
        ScratchDir folder;
        // The odd width gives rows of 111 bytes, which a BMP pads to 112. Padding carried into the
        // TIFF would shift the pixels.
        const engine::kit::Image picture = QuadrantPicture(37, 23);
        ASSERT_EQ(ConvertPage(folder, picture, {24, code}, "out.tif"), 1);
        std::vector<TiffPage> pages;
        ASSERT_TRUE(ReadTiff(folder.File("out.tif"), pages));
        ASSERT_EQ(pages.size(), 1u);
        const TiffPage& page = pages[0];
        for (uint32_t y = 0; y < page.height; ++y) {
            for (uint32_t x = 0; x < page.width; ++x) {
                // ASSERT stops at the first wrong pixel instead of reporting up to 851 of them.
                ASSERT_EQ(page.At(x, y), QuadrantColour(int(x), int(y), 37, 23)) << x << "," << y;
            }
        }
        EXPECT_EQ(page.resolutionUnit, RESUNIT_INCH);
        EXPECT_FLOAT_EQ(page.xResolution, 200.0f);
        EXPECT_FLOAT_EQ(page.yResolution, 300.0f);
        EXPECT_EQ(page.orientation, ORIENTATION_TOPLEFT);
        EXPECT_EQ(page.planarConfig, PLANARCONFIG_CONTIG);
        // Presence is checked on its own because 0 is also the default for a missing subfile type,
        // so the value alone would prove little.
        EXPECT_TRUE(page.hasSubfileType);
        EXPECT_EQ(page.subfileType, 0u);
        // Page number and page name belong to merged files only.
        EXPECT_FALSE(page.hasPageNumber);
        EXPECT_EQ(page.pageName, "");
    }
}

TEST(TiffPageTest, JpegPageIsYCbCrWithTheListedTags) {
    ScratchDir folder;
    ASSERT_EQ(ConvertPage(folder, QuadrantPicture(64, 48), {24, 2, 90}, "out.tif"), 1);

    TIFF* tif = TIFFOpen(folder.File("out.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint16_t horizontal = 0;
    uint16_t vertical = 0;
    uint16_t positioning = 0;
    // libtiff fills these with pointers into memory owned by the open file, so the values must be
    // compared before TIFFClose.
    float* reference = nullptr;
    float* coefficients = nullptr;
    EXPECT_TRUE(TIFFGetField(tif, TIFFTAG_YCBCRSUBSAMPLING, &horizontal, &vertical));
    EXPECT_TRUE(TIFFGetField(tif, TIFFTAG_YCBCRPOSITIONING, &positioning));
    // ASSERT, because the pointer stays null if the tag is missing and is dereferenced below.
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_REFERENCEBLACKWHITE, &reference));
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_YCBCRCOEFFICIENTS, &coefficients));
    // A subsampling of 1 by 1 keeps the colour channels at full resolution.
    EXPECT_EQ(horizontal, 1);
    EXPECT_EQ(vertical, 1);
    EXPECT_EQ(positioning, 1);
    // Pairs of black and white reference for Y, Cb and Cr. Luma spans 0 to 255, while the two
    // colour channels have their zero at 128.
    const float wantReference[6] = {0, 255, 128, 255, 128, 255};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(reference[i], wantReference[i]) << i;
    }
    // These are the usual luma weights for red, green and blue, which add up to 1. The tag stores
    // them as fractions, hence the small tolerance.
    EXPECT_NEAR(coefficients[0], 0.299, 1e-4);
    EXPECT_NEAR(coefficients[1], 0.587, 1e-4);
    EXPECT_NEAR(coefficients[2], 0.114, 1e-4);
    TIFFClose(tif);

    std::vector<TiffPage> pages;
    ASSERT_TRUE(ReadTiff(folder.File("out.tif"), pages));
    ExpectQuadrants(pages[0], 12);
}

TEST(TiffPageTest, JpegQualityUsesTheLowEightBits) {
    ScratchDir folder;
    const engine::kit::Image picture = GradientPicture(80, 60);
    ASSERT_EQ(ConvertPage(folder, picture, {24, 2, 100}, "q100.tif"), 1);
    // 356 is 256 + 100, so its low eight bits are 100 and the file must match the one written with
    // quality 100.
    ASSERT_EQ(ConvertPage(folder, picture, {24, 2, 256 + 100}, "q356.tif"), 1);
    ASSERT_EQ(ConvertPage(folder, picture, {24, 2, 20}, "q20.tif"), 1);
    const auto best = ReadBytes(folder.File("q100.tif"));
    // Byte equality also requires that the page holds nothing that varies between runs, such as a
    // time stamp.
    EXPECT_EQ(ReadBytes(folder.File("q356.tif")), best);
    // Without this check the test would pass even if the quality were ignored altogether.
    EXPECT_LT(ReadBytes(folder.File("q20.tif")).size(), best.size());
}

TEST(TiffPageTest, TurnAndResizeComeAfterTheColourStep) {
    ScratchDir folder;
    // The 75 is the default quality, repeated only to reach the angle that follows it. A quarter
    // turn swaps the sides, so 40 x 20 becomes 20 x 40.
    ASSERT_EQ(ConvertPage(folder, QuadrantPicture(40, 20), {24, 1, 75, 90}, "turned.tif"), 1);
    std::vector<TiffPage> pages;
    ASSERT_TRUE(ReadTiff(folder.File("turned.tif"), pages));
    EXPECT_EQ(pages[0].width, 20u);
    EXPECT_EQ(pages[0].height, 40u);
    // A clockwise quarter turn brings the bottom-left (black) quadrant to the top left.
    EXPECT_EQ(pages[0].At(2, 2), kBlack);
    // The red quadrant moves from the top left to the top right, which a turn in the other
    // direction would not produce.
    EXPECT_EQ(pages[0].At(17, 2), kRed);

    // The requested 30 x 12 is the size of the finished page. If the resize came before the turn,
    // the page would end up 12 x 30.
    ASSERT_EQ(ConvertPage(folder, QuadrantPicture(40, 20), {8, 1, 75, 90, 30, 12}, "sized.tif"), 1);
    ASSERT_TRUE(ReadTiff(folder.File("sized.tif"), pages));
    EXPECT_EQ(pages[0].width, 30u);
    EXPECT_EQ(pages[0].height, 12u);
    // The page is still 8 bits deep after being turned and resized, so neither step widens it to
    // true colour.
    EXPECT_EQ(pages[0].bitsPerSample, 8);
}

// A 1-bit picture with the given palette; the left half uses index 0, the right half index 1.
engine::kit::Image HalfAndHalf(engine::kit::Rgbq entry0, engine::kit::Rgbq entry1) {
    engine::kit::Image image;
    (void)image.Create(21, 9, 1);
    image.Palette()[0] = entry0;
    image.Palette()[1] = entry1;
    for (int y = 0; y < 9; ++y) {
        // Columns 0 to 9 are left untouched and count on Create having set them to index 0.
        // Columns 10 to 20 get index 1. A width of 21 also leaves the last byte of a 1-bit row
        // partly used.
        for (int x = 10; x < 21; ++x) {
            image.SetPixelIndex(x, y, 1);
        }
    }
    return image;
}

TEST(TiffPageTest, BlackAndWhiteIsMinIsWhiteWhicheverEntryIsDarker) {
    const engine::kit::Rgbq white{255, 255, 255, 0};
    const engine::kit::Rgbq black{0, 0, 0, 0};
    // Rgbq lists blue first, so this is a blue of 120 with a little green and red. The darker
    // entry of a two-colour page is expected back as pure black.
    const engine::kit::Rgbq darkBlue{120, 10, 10, 0};
    struct Case {
        engine::kit::Rgbq entry0, entry1;
        Colour left, right;
    } cases[] = {
        {white, black, kWhite, kBlack},
        {black, white, kBlack, kWhite},  // entries swapped and bits inverted
        {darkBlue, white, kBlack, kWhite},
    };
    // The CCITT encodings exist only for 1-bit pages. The page goes straight to SaveSingleTiff
    // here, so the palette entries reach the writer exactly as the case sets them.
    for (uint32_t code : {engine::tiff::kTiffNone, engine::tiff::kTiffFax4, engine::tiff::kTiffFax3,
                          engine::tiff::kTiffCcittRle, engine::tiff::kTiffLzw}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(code);
            ScratchDir folder;
            engine::kit::Image page = HalfAndHalf(c.entry0, c.entry1);
            page.SetCodecOption(code, engine::kit::kFormatTiff);
            ASSERT_TRUE(engine::tiff::SaveSingleTiff(page, folder.File("bw.tif")).ok());
            std::vector<TiffPage> pages;
            ASSERT_TRUE(ReadTiff(folder.File("bw.tif"), pages));
            // In this photometric a 0 bit is white. A page whose entry 0 is the dark one therefore
            // needs its bits inverted, or it would come out as a negative.
            EXPECT_EQ(pages[0].photometric, PHOTOMETRIC_MINISWHITE);
            // Columns 3 and 15 lie on either side of the border at column 10.
            EXPECT_EQ(pages[0].At(3, 4), c.left);
            EXPECT_EQ(pages[0].At(15, 4), c.right);
        }
    }
}

TEST(TiffPageTest, FourBitPalettesAreMinIsBlackOnlyForTheTrueGrayScale) {
    struct Case {
        const char* name;
        // Entry 15 shows the difference: step 17 gives 255, exactly the 4-bit gray scale stretched
        // to 8 bits, while step 1 gives 15 and step 9 gives 135. Storing those two as plain gray
        // would brighten them, so they must keep their palette.
        int step;  // palette entry i is (step x i) in every channel
        uint16_t photometric;
    } cases[] = {{"full gray scale", 17, PHOTOMETRIC_MINISBLACK},
                 {"identity values", 1, PHOTOMETRIC_PALETTE},
                 {"other steps", 9, PHOTOMETRIC_PALETTE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::kit::Image page;
        ASSERT_TRUE(page.Create(16, 3, 4).ok());
        for (int i = 0; i < 16; ++i) {
            const auto v = uint8_t(c.step * i);
            page.Palette()[size_t(i)] = engine::kit::Rgbq{v, v, v, 0};
            for (int y = 0; y < 3; ++y) {
                // Column i uses palette entry i, so a single row shows all 16 entries.
                page.SetPixelIndex(i, y, uint8_t(i));
            }
        }
        page.SetCodecOption(engine::tiff::kTiffPackBits, engine::kit::kFormatTiff);
        ScratchDir folder;
        ASSERT_TRUE(engine::tiff::SaveSingleTiff(page, folder.File("p.tif")).ok());
        std::vector<TiffPage> pages;
        ASSERT_TRUE(ReadTiff(folder.File("p.tif"), pages));
        EXPECT_EQ(pages[0].photometric, c.photometric);
        for (int i = 0; i < 16; ++i) {
            const auto v = uint8_t(c.step * i);
            // The colours must be the same whether they come from the gray scale or from a colour
            // map.
            EXPECT_EQ(pages[0].At(uint32_t(i), 1), (Colour{v, v, v})) << i;
        }
    }
}

TEST(TiffPageTest, ColourMapHoldsThePaletteTimes257) {
    engine::kit::Image page;
    ASSERT_TRUE(page.Create(5, 4, 8).ok());
    for (int i = 0; i < 256; ++i) {
        // Blue, green and red each follow a different rule, so mixed-up channels are noticed. Red
        // equals the index, which makes the expected colour map easy to state.
        page.Palette()[size_t(i)] =
            engine::kit::Rgbq{uint8_t(i / 2), uint8_t(255 - i), uint8_t(i), 0};
    }
    page.SetPixelIndex(1, 3, 200);  // stored row 3 is the top row
    page.SetCodecOption(engine::tiff::kTiffLzw, engine::kit::kFormatTiff);
    ScratchDir folder;
    ASSERT_TRUE(engine::tiff::SaveSingleTiff(page, folder.File("p.tif")).ok());
    std::vector<TiffPage> pages;
    ASSERT_TRUE(ReadTiff(folder.File("p.tif"), pages));
    ASSERT_TRUE(pages[0].hasColourMap);
    for (size_t i = 0; i < 256; ++i) {
        // Multiplying by 257 stretches 8 bits to the full 16-bit range: 0 stays 0 and 255 becomes
        // 65535.
        ASSERT_EQ(pages[0].colourMapRed[i], i * 257) << i;
    }
    // Entry 200 has red 200, green 255 - 200 = 55 and blue 200 / 2 = 100.
    EXPECT_EQ(pages[0].At(1, 0), (Colour{200, 55, 100}));
    // This pixel was not set, so it shows entry 0, whose green is 255.
    EXPECT_EQ(pages[0].At(0, 0), (Colour{0, 255, 0}));
}

TEST(TiffPageTest, CompressionThePageCannotCarryFallsBackToLzw) {
    // A palette input with true colour asks for JPEG, which a palette page cannot carry.
    engine::kit::Image palette;
    ASSERT_TRUE(palette.Create(19, 7, 8).ok());
    palette.Palette()[3] = engine::kit::Rgbq{10, 200, 30, 0};
    for (int x = 0; x < 19; ++x) {
        // Row 2 counted from the bottom of 7 rows is row 4 from the top, where the check below
        // looks for it.
        palette.SetPixelIndex(x, 2, 3);
    }
    ScratchDir folder;
    ASSERT_EQ(ConvertPage(folder, palette, {24, 2}, "p.tif"), 1);
    std::vector<TiffPage> pages;
    ASSERT_TRUE(ReadTiff(folder.File("p.tif"), pages));
    EXPECT_EQ(pages[0].compression, COMPRESSION_LZW);
    EXPECT_EQ(pages[0].photometric, PHOTOMETRIC_PALETTE);
    // The palette entry lists blue 10, green 200, red 30, whereas Colour starts with red.
    EXPECT_EQ(pages[0].At(5, 4), (Colour{30, 200, 10}));

    // CCITT on a page that is not black and white.
    engine::kit::Image colour = QuadrantPicture(12, 8);
    // CCITT encodes 1-bit pages only, so the writer itself must replace the request for this
    // 24-bit page; the engine's job settings are not involved.
    colour.SetCodecOption(engine::tiff::kTiffFax4, engine::kit::kFormatTiff);
    ASSERT_TRUE(engine::tiff::SaveSingleTiff(colour, folder.File("c.tif")).ok());
    ASSERT_TRUE(ReadTiff(folder.File("c.tif"), pages));
    EXPECT_EQ(pages[0].compression, COMPRESSION_LZW);
    // An exact match is possible because LZW loses nothing.
    EXPECT_EQ(pages[0].At(1, 1), kRed);
}

}  // namespace
}  // namespace writertest
