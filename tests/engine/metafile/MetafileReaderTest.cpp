// The written metafiles as independent readers render them: emf2svg for EMF, libwmf's
// wmf2gd and wmf2svg for WMF. Each case is skipped when its reader is not installed.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/codecs/ImageIO.h"
#include "engine/kit/Image.h"
#include "tests/engine/metafile/MetafileTestRun.h"
#include "tests/support/Files.h"
#include "tests/support/Tools.h"

namespace writertest {
namespace {

// Characters outside the alphabet are skipped, so line breaks and the closing `=` need no
// handling, and leftover bits short of a byte are dropped. "TWE=" gives the values 19, 22 and 4,
// eighteen bits, of which the first sixteen become 'M' and 'a'.
std::vector<uint8_t> DecodeBase64(const std::string& text) {
    static const std::string kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> bytes;
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const size_t value = kDigits.find(c);
        if (value == std::string::npos) {
            continue;
        }
        // At most twelve bits are pending here; older ones move up and out of the buffer, and the
        // cast to a byte below cuts off those already given out.
        buffer = (buffer << 6) | uint32_t(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(uint8_t(buffer >> bits));
        }
    }
    return bytes;
}

// The colour at (x, y) counted from the top of a loaded picture.
Colour TopDown(const engine::kit::Image& image, int x, int y) {
    // PixelColor counts rows from the bottom: in a picture 20 high, y = 5 from the top is row 14.
    const engine::kit::Rgbq c = image.PixelColor(x, image.Height() - 1 - y);
    return Colour{c.red, c.green, c.blue};
}

// Checks the quadrant picture as drawn over `width` x `height` pixels.
void ExpectQuadrantsDrawn(const engine::kit::Image& image, int width, int height) {
    // The middle of each quadrant, well away from the edges where a stretched picture may blend
    // colours: for 80 x 60 these are x 20 and 60, y 15 and 45.
    const int xs[] = {width / 4, 3 * width / 4};
    const int ys[] = {height / 4, 3 * height / 4};
    for (int y : ys) {
        for (int x : xs) {
            EXPECT_EQ(TopDown(image, x, y), QuadrantColour(x, y, width, height)) << x << "," << y;
        }
    }
}

TEST(MetafileReaderTest, Emf2SvgShowsTheWhiteBackgroundAndThePictureOverIt) {
    if (testsupport::FindTool("emf2svg-conv").empty()) {
        GTEST_SKIP() << "emf2svg-conv not installed";
    }
    ScratchDir folder;
    // The source picture is 40 x 20 by default, so 80 x 60 asks for a stretch. ConvertMetafile
    // also returns 0 when an input file could not be written.
    ASSERT_EQ(ConvertMetafile(folder, {ICF_EMF, 80, 60}, "out.emf"), 1);
    ASSERT_EQ(testsupport::RunTool(
                  {"emf2svg-conv", "-i", folder.File("out.emf"), "-o", folder.File("out.svg")}),
              0);
    const std::string svg = testsupport::ReadFile(folder.File("out.svg"));

    const std::regex rect(
        R"(<rect x="0\.0+" y="0\.0+" width="80\.0+" height="60\.0+" +fill="#FFFFFF")");
    const std::regex image(
        R"re(<image width="80\.0+" height="60\.0+" x="0\.0+" y="0\.0+" xlink:href="data:image/png;base64,([^"]+)")re");
    std::smatch rectMatch;
    std::smatch imageMatch;
    ASSERT_TRUE(std::regex_search(svg, rectMatch, rect)) << svg;
    ASSERT_TRUE(std::regex_search(svg, imageMatch, image)) << svg;
    // SVG paints elements in document order, so the one that comes first lies underneath.
    EXPECT_LT(rectMatch.position(0), imageMatch.position(0)) << "background drawn after picture";

    // Group 1 of the match is the base64 text up to the closing quote.
    const std::vector<uint8_t> png = DecodeBase64(imageMatch[1].str());
    ASSERT_TRUE(testsupport::WriteBytes(folder.File("embedded.png"), png));
    engine::kit::Image picture;
    ASSERT_TRUE(
        engine::codecs::LoadImage(picture, folder.File("embedded.png"), engine::kit::kFormatPng)
            .ok());
    // The embedded picture keeps its own 40 x 20 pixels; the stretch to 80 x 60 is left to the
    // image element's width and height.
    ASSERT_EQ(picture.Width(), 40);
    ASSERT_EQ(picture.Height(), 20);
    ExpectQuadrantsDrawn(picture, 40, 20);
}

TEST(MetafileReaderTest, LibwmfDrawsThePictureStretchedOverTheBackground) {
    if (testsupport::FindTool("wmf2gd").empty() || testsupport::FindTool("wmf2svg").empty()) {
        GTEST_SKIP() << "libwmf tools not installed";
    }
    ScratchDir folder;
    ASSERT_EQ(ConvertMetafile(folder, {ICF_WMF, 80, 60}, "out.wmf"), 1);
    const std::string wmf = folder.File("out.wmf");
    ASSERT_EQ(testsupport::RunTool({"wmf2gd", "-o", folder.File("out.png"), wmf}), 0);
    engine::kit::Image drawn;
    ASSERT_TRUE(
        engine::codecs::LoadImage(drawn, folder.File("out.png"), engine::kit::kFormatPng).ok());
    // libwmf adds one pixel for the pen around the 80 x 60 drawing.
    EXPECT_GE(drawn.Width(), 80);
    EXPECT_GE(drawn.Height(), 60);
    // Points and expected colours come from 80 x 60, not from the loaded size; far inside each
    // quadrant, they tolerate the extra pixel.
    ExpectQuadrantsDrawn(drawn, 80, 60);

    ASSERT_EQ(testsupport::RunTool({"wmf2svg", "-o", folder.File("out.svg"), wmf}), 0);
    const std::string svg = testsupport::ReadFile(folder.File("out.svg"));
    // The offsets may be any number here, while the size is fixed; `[^>]*` keeps the fill within
    // the same element.
    const std::regex rect(
        R"(<rect x="[0-9.]+" y="[0-9.]+" width="80\.0+" height="60\.0+"[^>]*fill:white)");
    const std::regex image(R"(<image x="[0-9.]+" y="[0-9.]+" width="80\.0+" height="60\.0+")");
    std::smatch rectMatch;
    std::smatch imageMatch;
    ASSERT_TRUE(std::regex_search(svg, rectMatch, rect)) << svg;
    ASSERT_TRUE(std::regex_search(svg, imageMatch, image)) << svg;
    EXPECT_LT(rectMatch.position(0), imageMatch.position(0)) << "background drawn after picture";
}

}  // namespace
}  // namespace writertest
