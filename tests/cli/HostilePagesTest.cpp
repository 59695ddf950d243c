// Pages found by fuzzing that held MuPDF in its glyph path for minutes, growing by hundreds of
// megabytes: fuzzed variants of a public sample page, with glyph metrics on which MuPDF's
// reader stands still ("58.+91", a run of "E"s). They sit with the sample documents, which
// are not ours to publish; tests/render/pagerip/HostileMarkupTest.cpp holds the same values in pages of
// our own. Under a page time limit of fifteen seconds
// they now convert, their text drawn as MuPDF draws the pages with only those values cut.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/support/Corpus.h"
#include "tests/support/Files.h"
#include "tests/support/TestDocuments.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::ProgramResult;

struct Ink {
    int lines = 0;  // bands of rows with ink in them, parted by blank rows
    int red = 0;
    int blue = 0;
    int lowest = -1;   // the last row with ink
    double share = 0;  // of all pixels, those with ink
};

Ink InkOf(const testsupport::BmpImage& image) {
    Ink ink;
    long inked = 0;
    bool inLine = false;
    for (int y = 0; y < image.height; ++y) {
        int row = 0;
        for (int x = 0; x < image.width; ++x) {
            const uint32_t pixel = image.Pixel(x, y);
            const int r = int(pixel >> 16);
            const int g = int((pixel >> 8) & 0xFF);
            const int b = int(pixel & 0xFF);
            if (r > 160 && g > 160 && b > 160) {
                continue;
            }
            ++row;
            ink.red += r > 160 && g < 96 && b < 96 ? 1 : 0;
            ink.blue += b > 160 && r < 96 && g < 96 ? 1 : 0;
        }
        if (row > 0) {
            ink.lowest = y;
            ink.lines += inLine ? 0 : 1;
        }
        inLine = row > 0;
        inked += row;
    }
    ink.share = double(inked) / (double(image.width) * image.height);
    return ink;
}

TEST_F(Cli, PagesThatHeldTheRendererForMinutesConvertWithinAShortPageTimeLimit) {
    const struct {
        std::string name;
        int lines;      // of text, as MuPDF draws the page with the stalling values cut
        int lowest;     // row below which nothing is drawn
        bool coloured;  // markup quoted in red and blue
    } cases[] = {{"glyphs-stall", 16, 640, true}, {"glyphs-stall-2", 6, 340, false}};
    for (const auto& [name, lines, lowest, coloured] : cases) {
        SCOPED_TRACE(name);
        const std::string finding = testsupport::FindingsFile(name + ".xps");
        if (finding.empty()) {
            GTEST_SKIP() << "the findings folder beside the sample documents is not here";
        }
        fs::copy_file(finding, scratch_.File("docs/" + name + ".xps"));
        // Minutes before; a second or so now, also in a sanitizer build on a busy machine.
        const ProgramResult result =
            Convert({"--page-time-limit", "15", "--format", "bmp", "--colour", "True Color",
                     "--dpi", "96", "--output", "out", "docs/" + name + ".xps"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The fuzzing also cut parts the page names (its font, an image): drawn without them,
        // and told.
        EXPECT_EQ(result.out, "docs/" + name + ".xps: Succeed with warnings, 1 page\n");
        EXPECT_NE(result.err.find(": page 1: the font "), std::string::npos) << result.err;

        testsupport::BmpImage page;
        ASSERT_TRUE(testsupport::ReadBmp(scratch_.File("out/" + name + ".bmp"), &page));
        EXPECT_EQ(page.width, 816);
        EXPECT_EQ(page.height, 1056);
        const Ink ink = InkOf(page);
        EXPECT_EQ(ink.lines, lines) << "the lines of text are drawn";
        EXPECT_LE(ink.lowest, lowest) << "nothing below the text";
        EXPECT_LT(ink.share, 0.1) << "a page of text on white";
        EXPECT_EQ(ink.red > 100, coloured) << "markup quoted in red";
        EXPECT_EQ(ink.blue > 100, coloured) << "markup quoted in blue";
    }
}

}  // namespace
