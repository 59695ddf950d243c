// Every colour mode the job offers with every compression code: the Compression, Photometric
// and sample layout that the written page carries, read back with libtiff.

#include <gtest/gtest.h>
#include <tiff.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/engine/tiff/TestPictures.h"
#include "tests/engine/tiff/TiffReadBack.h"
#include "tests/support/Engine.h"
#include "tests/support/ScratchDir.h"

namespace writertest {

using testsupport::ScratchDir;

namespace {

// One colour setting of the job: bpp and gray are handed to the engine as ICO_BPP and
// ICO_GRAYSCALE, while name serves only to build the test's name.
struct ColourMode {
    const char* name;
    int bpp;
    bool gray;
};

constexpr ColourMode kTrueColour{"True Color", 24, false};
constexpr ColourMode k256Colours{"256 Color", 8, false};
constexpr ColourMode k256Grays{"256 Grays", 8, true};
constexpr ColourMode k16Colours{"16 Color", 4, false};
constexpr ColourMode k16Grays{"16 Grays", 4, true};
constexpr ColourMode kBlackWhite{"B&W", 1, false};

// One row of the table. The mode and code are what the engine is given; the remaining fields are
// the tag values that must be read back. The rows are filled by position, so the order of the
// fields matters.
struct Expected {
    ColourMode mode;
    int code;
    uint16_t compression;
    uint16_t photometric;
    uint16_t bitsPerSample;
    uint16_t samples;
    // 2 stands for horizontal differencing and 1 for none. In the table, 2 occurs exactly where
    // LZW meets 8-bit samples; LZW pages with 4-bit or 1-bit samples have 1.
    uint16_t predictor;
};

constexpr uint16_t kNone = COMPRESSION_NONE;
constexpr uint16_t kLzw = COMPRESSION_LZW;
constexpr uint16_t kJpeg = COMPRESSION_JPEG;
constexpr uint16_t kPackBits = COMPRESSION_PACKBITS;
constexpr uint16_t kRgb = PHOTOMETRIC_RGB;
constexpr uint16_t kYCbCr = PHOTOMETRIC_YCBCR;
constexpr uint16_t kPalette = PHOTOMETRIC_PALETTE;
constexpr uint16_t kMinIsBlack = PHOTOMETRIC_MINISBLACK;
constexpr uint16_t kMinIsWhite = PHOTOMETRIC_MINISWHITE;

// The code is a request that the mode may override. For example, code 2 gives JPEG in true colour,
// LZW with 256 colours, since a palette page cannot be JPEG, and CCITT Group 4 in black and white.
// Codes 4, 5 and 6 select three different CCITT encodings only in black and white.
const Expected kCases[] = {
    {kTrueColour, 0, kNone, kRgb, 8, 3, 1},
    {kTrueColour, 1, kLzw, kRgb, 8, 3, 2},
    {kTrueColour, 2, kJpeg, kYCbCr, 8, 3, 1},
    {kTrueColour, 3, kPackBits, kRgb, 8, 3, 1},
    {kTrueColour, 4, kJpeg, kYCbCr, 8, 3, 1},
    {kTrueColour, 5, kJpeg, kYCbCr, 8, 3, 1},
    {kTrueColour, 6, kJpeg, kYCbCr, 8, 3, 1},
    {kTrueColour, 7, kJpeg, kYCbCr, 8, 3, 1},

    {k256Colours, 0, kNone, kPalette, 8, 1, 1},
    {k256Colours, 1, kLzw, kPalette, 8, 1, 2},
    {k256Colours, 2, kLzw, kPalette, 8, 1, 2},
    {k256Colours, 3, kPackBits, kPalette, 8, 1, 1},
    {k256Colours, 4, kLzw, kPalette, 8, 1, 2},
    {k256Colours, 5, kLzw, kPalette, 8, 1, 2},
    {k256Colours, 6, kLzw, kPalette, 8, 1, 2},
    // No reduction: the gray flag is forced and the page is the exact gray scale.
    {k256Colours, 7, kLzw, kMinIsBlack, 8, 1, 2},

    {k256Grays, 0, kNone, kPalette, 8, 1, 1},
    {k256Grays, 1, kLzw, kPalette, 8, 1, 2},
    // JPEG keeps the exact 256-level gray scale, which JPEG can carry.
    {k256Grays, 2, kJpeg, kMinIsBlack, 8, 1, 1},
    {k256Grays, 3, kPackBits, kPalette, 8, 1, 1},
    {k256Grays, 4, kLzw, kPalette, 8, 1, 2},
    {k256Grays, 5, kLzw, kPalette, 8, 1, 2},
    {k256Grays, 6, kLzw, kPalette, 8, 1, 2},
    {k256Grays, 7, kLzw, kMinIsBlack, 8, 1, 2},

    {k16Colours, 0, kNone, kPalette, 4, 1, 1},
    {k16Colours, 1, kLzw, kPalette, 4, 1, 1},
    {k16Colours, 2, kLzw, kPalette, 4, 1, 1},
    {k16Colours, 3, kPackBits, kPalette, 4, 1, 1},
    {k16Colours, 4, kLzw, kPalette, 4, 1, 1},
    {k16Colours, 5, kLzw, kPalette, 4, 1, 1},
    {k16Colours, 6, kLzw, kPalette, 4, 1, 1},
    // No reduction: the unreduced page, with LZW.
    {k16Colours, 7, kLzw, kRgb, 8, 3, 2},

    {k16Grays, 0, kNone, kPalette, 4, 1, 1},
    {k16Grays, 2, kLzw, kPalette, 4, 1, 1},
    {k16Grays, 3, kPackBits, kPalette, 4, 1, 1},
    {k16Grays, 7, kLzw, kMinIsBlack, 8, 1, 2},

    {kBlackWhite, 0, kNone, kMinIsWhite, 1, 1, 1},
    {kBlackWhite, 1, kLzw, kMinIsWhite, 1, 1, 1},
    {kBlackWhite, 2, COMPRESSION_CCITTFAX4, kMinIsWhite, 1, 1, 1},
    {kBlackWhite, 3, COMPRESSION_CCITTFAX4, kMinIsWhite, 1, 1, 1},
    {kBlackWhite, 4, COMPRESSION_CCITTFAX4, kMinIsWhite, 1, 1, 1},
    {kBlackWhite, 5, COMPRESSION_CCITTFAX3, kMinIsWhite, 1, 1, 1},
    {kBlackWhite, 6, COMPRESSION_CCITTRLE, kMinIsWhite, 1, 1, 1},
    {kBlackWhite, 7, kLzw, kRgb, 8, 3, 2},
};

class TiffColourModeTest : public ::testing::TestWithParam<Expected> {};

// gtest accepts only letters, digits and underscores in a parameter name, and the names must be
// unique. Other characters are dropped, so "B&W" with code 5 becomes "BW_code5". The code keeps
// rows of the same mode apart.
std::string CaseName(const ::testing::TestParamInfo<Expected>& info) {
    std::string name;
    for (const char* c = info.param.mode.name; *c != '\0'; ++c) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        }
    }
    return name + "_code" + std::to_string(info.param.code);
}

TEST_P(TiffColourModeTest, WritesTheCompressionAndPhotometricOfTheMode) {
    const Expected& expected = GetParam();
    ScratchDir folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string input = folder.File("page.bmp");
    const std::string output = folder.File("page.tif");
    // The width of 45 makes packed rows end inside a byte: 22.5 bytes at 4 bits a pixel and 5.625
    // at 1 bit. The many colours force a real reduction in the palette modes.
    ASSERT_TRUE(WriteBmp(GradientPicture(45, 31), input));

    testsupport::Engine engine;
    engine.Set(ICO_FORMAT, ICF_TIF);
    engine.Set(ICO_BPP, expected.mode.bpp);
    // Gray and colour modes can share a depth, as "256 Color" and "256 Grays" do with 8, so only
    // this flag tells them apart.
    engine.Set(ICO_GRAYSCALE, expected.mode.gray ? 1 : 0);
    engine.Set(ICO_COMPRESSION, expected.code);
    engine.SetText(ICO_OUTPUT_FILE, output);
    engine.Add(input);
    // The page is read while the instance still exists: a single-page file is in place under its
    // own name when Convert returns, unlike a merged file, which waits for Destroy.
    ASSERT_EQ(engine.Convert(), 1);

    std::vector<TiffPage> pages;
    ASSERT_TRUE(ReadTiff(output, pages));
    ASSERT_EQ(pages.size(), 1u);
    const TiffPage& page = pages.front();
    EXPECT_EQ(page.compression, expected.compression);
    EXPECT_EQ(page.photometric, expected.photometric);
    EXPECT_EQ(page.bitsPerSample, expected.bitsPerSample);
    EXPECT_EQ(page.samplesPerPixel, expected.samples);
    EXPECT_EQ(page.predictor, expected.predictor);
    EXPECT_EQ(page.width, 45u);
    EXPECT_EQ(page.height, 31u);
    // Works in both directions: a palette page must have a colour map, and a gray, RGB, YCbCr or
    // black-and-white page must not.
    EXPECT_EQ(page.hasColourMap, expected.photometric == kPalette);
}

// Makes a separate test of each table row, so one wrong combination is reported under its own name
// and does not stop the others.
INSTANTIATE_TEST_SUITE_P(EveryModeAndCode, TiffColourModeTest, ::testing::ValuesIn(kCases),
                         CaseName);

}  // namespace
}  // namespace writertest
