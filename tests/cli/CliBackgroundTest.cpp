// What vellora-convert draws the pages on (--background), run as a program on documents built
// here and on the sample documents, each file read back by its format's own tools from Debian
// (netpbm, dwebp, avifdec, djxl, pdftoppm): a transparent page keeps an alpha channel that is 0
// where the page paints nothing and 255 where it paints; a colour fills the blank parts of
// every format; formats and choices that cannot keep the alpha are usage errors that say why.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ReportLines.h"
#include "tests/support/Corpus.h"
#include "tests/support/Files.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/Tools.h"

namespace {

using clitest::Cli;
using clitest::Contains;
using clitest::ProgramResult;
using clitest::Strings;
using testsupport::FindTool;
using testsupport::RunTool;

// A netpbm picture: P5 (gray) or P6 (RGB), 8 bits.
struct Pnm {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<uint8_t> samples;

    const uint8_t* At(int x, int y) const {
        return samples.data() + (size_t(y) * size_t(width) + size_t(x)) * size_t(channels);
    }
};

std::optional<Pnm> ParsePnm(const std::string& bytes) {
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) {
        return std::nullopt;
    }
    size_t at = 2;
    int fields[3] = {};
    for (int& field : fields) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) {
            ++at;
        }
        const size_t start = at;
        while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) {
            ++at;
        }
        field = std::atoi(bytes.substr(start, at - start).c_str());
    }
    ++at;  // the one blank after the largest value
    Pnm pnm;
    pnm.width = fields[0];
    pnm.height = fields[1];
    pnm.channels = bytes[1] == '5' ? 1 : 3;
    const size_t size = size_t(pnm.width) * size_t(pnm.height) * size_t(pnm.channels);
    if (fields[2] != 255 || bytes.size() < at + size) {
        return std::nullopt;
    }
    pnm.samples.assign(bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(at + size));
    return pnm;
}

// The colour and the alpha of an image as its format's own tools read them; nullopt for either
// when the tools are missing or cannot read it (the test then fails, saying which).
struct Decoded {
    std::optional<Pnm> colour;
    std::optional<Pnm> alpha;
};

// `withAlpha`: the file has an alpha channel to read (netpbm's TIFF and TGA readers refuse to
// read one that is not there).
Decoded Decode(const std::string& path, const std::string& ext, const std::string& scratch,
               bool withAlpha = true) {
    Decoded decoded;
    std::string png = path;
    // The newer formats are read into a PNG by their own decoders first.
    const struct {
        const char* ext;
        const char* tool;
        bool outputFlag;
    } decoders[] = {{"webp", "dwebp", true}, {"avif", "avifdec", false}, {"jxl", "djxl", false}};
    for (const auto& decoder : decoders) {
        if (ext != decoder.ext) {
            continue;
        }
        png = scratch + "/decoded-" + ext + ".png";
        Strings argv = {FindTool(decoder.tool), path};
        if (decoder.outputFlag) {
            argv.push_back("-o");
        }
        argv.push_back(png);
        EXPECT_EQ(RunTool(argv), 0) << decoder.tool << " cannot read " << path;
    }
    std::string colour;
    std::string alpha;
    const std::string alphaFile = scratch + "/alpha-" + ext + ".pgm";
    if (ext == "png" || ext == "webp" || ext == "avif" || ext == "jxl") {
        EXPECT_EQ(RunTool({FindTool("pngtopnm"), png}, &colour), 0);
        EXPECT_EQ(RunTool({FindTool("pngtopnm"), "-alpha", png}, &alpha), 0);
    } else if (ext == "tif" || ext == "tga") {
        const char* tool = ext == "tif" ? "tifftopnm" : "tgatoppm";
        std::remove(alphaFile.c_str());
        Strings argv = {FindTool(tool), path};
        if (withAlpha) {
            argv.insert(argv.begin() + 1, "-alphaout=" + alphaFile);
        }
        EXPECT_EQ(RunTool(argv, &colour), 0) << tool << " cannot read " << path;
        alpha = withAlpha ? testsupport::ReadFile(alphaFile) : std::string();
    } else if (ext == "pdf") {
        // The first page as poppler draws it, at the 72 dpi of the other formats' pages.
        EXPECT_EQ(RunTool({FindTool("pdftoppm"), "-r", "72", "-f", "1", "-l", "1", path}, &colour),
                  0);
    } else {
        const char* tool = ext == "bmp"   ? "bmptopnm"
                           : ext == "jpg" ? "jpegtopnm"
                           : ext == "ras" ? "rasttopnm"
                           : ext == "gif" ? "giftopnm"
                           : ext == "pcx" ? "pcxtoppm"
                                          : "";
        EXPECT_EQ(RunTool({FindTool(tool), path}, &colour), 0) << tool << " cannot read " << path;
    }
    decoded.colour = ParsePnm(colour);
    decoded.alpha = ParsePnm(alpha);
    return decoded;
}

// A Letter-sized page at 72 dpi (612 x 792 pixels): the standard rectangle (the left half of
// the top half) and the rest of the page blank.
class CliBackground : public Cli {
protected:
    void SetUp() override {
        Cli::SetUp();
        for (const char* tool : {"pngtopnm", "tifftopnm", "tgatoppm", "dwebp", "avifdec", "djxl",
                                 "bmptopnm", "jpegtopnm", "pdftoppm"}) {
            ASSERT_FALSE(FindTool(tool).empty()) << tool << " is needed to read the files back";
        }
        ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/Page.xps"),
                                                  testsupport::StandardPages(1, 816, 1056)));
    }

    ProgramResult Write(const std::string& ext, const std::string& background,
                        const std::string& folder, Strings more = {}) {
        Strings args = {"--format", ext,  "--background", background,
                        "--dpi",    "72", "--output",     folder};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back("docs/Page.xps");
        return Convert(args);
    }

    // Inside the rectangle, and the blank corner at the bottom right.
    static constexpr int kInkX = 40, kInkY = 40, kBlankX = 600, kBlankY = 780;
};

// Each format that carries transparency keeps it, lossy or lossless: the blank corner is
// transparent and the painted rectangle opaque in its own colour.
TEST_F(CliBackground, TransparentPagesKeepTheirAlphaInEveryFormatThatCarriesIt) {
    const testsupport::Rgb red = testsupport::StandardPageColour(1);
    const struct {
        const char* ext;
        Strings more;
        int tolerance;  // of the colour, for lossy coding
    } cases[] = {
        {"png", {}, 0},
        {"tif", {}, 0},  // the default JPEG compression gives way to LZW
        {"tif", {"--compress", "PACKBITS"}, 0},
        {"tga", {}, 0},
        {"webp", {"--lossless"}, 0},
        {"webp", {"--quality", "80"}, 24},
        {"avif", {"--lossless"}, 0},
        {"avif", {"--quality", "80"}, 24},
        {"jxl", {"--lossless"}, 0},
        {"jxl", {"--quality", "80"}, 24},
    };
    int run = 0;
    for (const auto& c : cases) {
        const std::string folder = "out" + std::to_string(++run);
        SCOPED_TRACE(std::string(c.ext) + " " + folder);
        const ProgramResult result = Write(c.ext, "transparent", folder, c.more);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Decoded decoded =
            Decode(scratch_.File(folder + "/Page." + c.ext), c.ext, scratch_.File(""));
        ASSERT_TRUE(decoded.colour && decoded.alpha) << "no alpha read back";
        ASSERT_EQ(decoded.alpha->width, 612);
        ASSERT_EQ(decoded.alpha->height, 792);
        EXPECT_EQ(*decoded.alpha->At(kBlankX, kBlankY), 0);
        EXPECT_EQ(*decoded.alpha->At(5, 780), 0);
        EXPECT_EQ(*decoded.alpha->At(kInkX, kInkY), 255);
        const uint8_t* ink = decoded.colour->At(kInkX, kInkY);
        EXPECT_NEAR(ink[0], int(red >> 16), c.tolerance);
        EXPECT_NEAR(ink[1], int((red >> 8) & 0xFF), c.tolerance);
        EXPECT_NEAR(ink[2], int(red & 0xFF), c.tolerance);
    }
}

// On a sample document's text: letters are opaque where they cover a pixel whole, and the
// margin is transparent; the colours under partly covered pixels are not darkened by their
// coverage (a dark letter's edge stays dark, not black-and-faded).
TEST_F(CliBackground, TextOfASampleDocumentIsOpaqueOnATransparentPage) {
    const std::vector<std::string> samples = testsupport::XpsCorpusFiles("minbar");
    if (samples.empty()) {
        GTEST_SKIP() << "the sample documents are not here";
    }
    const std::string sample = samples.front();
    ASSERT_EQ(Convert({"--format", "png", "--background", "transparent", "--pages", "1", "--name",
                       "sample", "--output", "text", sample})
                  .exitCode,
              0);
    const Decoded decoded = Decode(scratch_.File("text/sample.png"), "png", scratch_.File(""));
    ASSERT_TRUE(decoded.colour && decoded.alpha);
    const Pnm& alpha = *decoded.alpha;
    EXPECT_EQ(*alpha.At(0, 0), 0);
    EXPECT_EQ(*alpha.At(alpha.width - 1, alpha.height - 1), 0);
    size_t opaque = 0, partial = 0, clear = 0;
    for (int y = 0; y < alpha.height; ++y) {
        for (int x = 0; x < alpha.width; ++x) {
            const uint8_t a = *alpha.At(x, y);
            (a == 255 ? opaque : a == 0 ? clear : partial)++;
        }
    }
    EXPECT_GT(opaque, 1000u) << "the page's ink is opaque";
    EXPECT_GT(partial, 100u) << "edges keep their coverage";
    EXPECT_GT(clear, opaque) << "the paper is transparent";

    // The same page on white: every opaque pixel has the colour it has there.
    ASSERT_EQ(Convert({"--format", "png", "--pages", "1", "--name", "sample", "--output", "white",
                       sample})
                  .exitCode,
              0);
    const Decoded white = Decode(scratch_.File("white/sample.png"), "png", scratch_.File(""));
    ASSERT_TRUE(white.colour);
    size_t differing = 0;
    for (int y = 0; y < alpha.height; ++y) {
        for (int x = 0; x < alpha.width; ++x) {
            if (*alpha.At(x, y) == 255 &&
                std::memcmp(decoded.colour->At(x, y), white.colour->At(x, y), 3) != 0) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0u);
}

// A colour fills the blank parts of the page in every format, and what is painted stays.
TEST_F(CliBackground, AColourFillsTheBlankPartsOfEveryFormat) {
    const testsupport::Rgb red = testsupport::StandardPageColour(1);
    const struct {
        const char* ext;
        int tolerance;
        Strings more;
    } cases[] = {{"png", 0, {}},
                 {"bmp", 0, {}},
                 {"tga", 0, {}},
                 {"jpg", 6, {}},
                 {"webp", 6, {}},
                 {"avif", 6, {}},
                 {"jxl", 6, {}},
                 // netpbm reads no YCbCr TIFF (the default JPEG compression)
                 {"tif", 0, {"--compress", "LZW"}},
                 // a rectangle beneath the page
                 {"pdf", 2, {}}};
    int run = 0;
    for (const auto& c : cases) {
        const std::string folder = "colour" + std::to_string(++run);
        SCOPED_TRACE(c.ext);
        const ProgramResult result = Write(c.ext, "#3366CC", folder, c.more);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const Decoded decoded =
            Decode(scratch_.File(folder + "/Page." + c.ext), c.ext, scratch_.File(""), false);
        ASSERT_TRUE(decoded.colour);
        const uint8_t* blank = decoded.colour->At(kBlankX, kBlankY);
        EXPECT_NEAR(blank[0], 0x33, c.tolerance);
        EXPECT_NEAR(blank[1], 0x66, c.tolerance);
        EXPECT_NEAR(blank[2], 0xCC, c.tolerance);
        const uint8_t* ink = decoded.colour->At(kInkX, kInkY);
        EXPECT_NEAR(ink[0], int(red >> 16), c.tolerance);
        if (decoded.alpha) {
            EXPECT_EQ(*decoded.alpha->At(kBlankX, kBlankY), 255) << "a colour is opaque";
        }
    }

    // White, written out, is the default's file byte for byte; the report says what was used.
    ASSERT_EQ(Write("png", "white", "white").exitCode, 0);
    ASSERT_EQ(Convert({"--format", "png", "--dpi", "72", "--output", "default", "--report",
                       "report.jsonl", "docs/Page.xps"})
                  .exitCode,
              0);
    EXPECT_EQ(testsupport::ReadFile(scratch_.File("white/Page.png")),
              testsupport::ReadFile(scratch_.File("default/Page.png")));
    EXPECT_EQ(clitest::ReadReport(scratch_.File("report.jsonl")).front()["settings"]["background"],
              "white");
    ASSERT_EQ(Write("png", "#3366cc", "again", {"--report", "again.jsonl"}).exitCode, 0);
    EXPECT_EQ(clitest::ReadReport(scratch_.File("again.jsonl")).front()["settings"]["background"],
              "#3366cc");
}

// Formats without alpha, and choices that take it away, are refused before anything is
// written, naming the format or the choice; so is a transparent background from the profile.
TEST_F(CliBackground, TransparencyWhereItCannotBeKeptIsAUsageError) {
    const struct {
        Strings args;
        const char* reason;
    } refusals[] = {
        {{"--format", "jpg"},
         "jpg files carry no transparency (tif, png, tga, webp, avif and jxl do)"},
        {{"--format", "bmp"}, "bmp files carry no transparency"},
        {{"--format", "gif"}, "gif files carry no transparency"},
        {{"--format", "pcx"}, "pcx files carry no transparency"},
        {{"--format", "ras"}, "ras files carry no transparency"},
        {{"--format", "jp2"}, "jp2 files carry no transparency"},
        {{"--format", "emf"}, "emf files carry no transparency"},
        {{"--format", "pdf"}, "pdf files carry no transparency"},
        {{"--format", "png", "--colour", "256 Grays"}, "not in \"256 Grays\" ones"},
        {{"--format", "tga", "--colour", "256 Color"}, "not in \"256 Color\" ones"},
        {{"--format", "png", "--resize", "100x100"}, "not resized"},
        {{"--format", "webp", "--fit", "100"}, "not resized"},
        {{"--format", "png", "--rotate", "90"}, "not rotated"},
        {{"--format", "tif", "--merge"}, "a merged tif file carries no transparency"},
    };
    for (const auto& c : refusals) {
        Strings args = c.args;
        args.insert(args.end(),
                    {"--background", "transparent", "--output", "refused", "docs/Page.xps"});
        const ProgramResult result = Convert(args);
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(Contains(result.err, "--background transparent cannot be written: "))
            << result.err;
        EXPECT_TRUE(Contains(result.err, c.reason)) << result.err;
    }
    EXPECT_FALSE(testsupport::Exists(scratch_.File("refused")));

    for (const char* bad : {"black", "#12345", "#1234567", "#GG0000", "", "0x112233"}) {
        const ProgramResult result = Convert({"--background", bad, "docs/Page.xps"});
        EXPECT_EQ(result.exitCode, 2) << bad;
        EXPECT_TRUE(Contains(result.err, "(white, transparent or #RRGGBB)")) << result.err;
    }

    std::filesystem::create_directories(scratch_.File("cfg/Pelquin/Vellora"));
    ASSERT_TRUE(testsupport::WriteFile(scratch_.File("cfg/Pelquin/Vellora/Profile.ini"),
                                       "[Set]\nBackground=transparent\n"));
    const ProgramResult fromProfile = Convert({"--format", "jpg", "docs/Page.xps"});
    EXPECT_EQ(fromProfile.exitCode, 2);
    EXPECT_TRUE(Contains(fromProfile.err,
                         "the profile's transparent background cannot be "
                         "written: jpg files carry no transparency"))
        << fromProfile.err;
    // The command line's colour replaces the profile's transparency.
    EXPECT_EQ(
        Convert({"--format", "jpg", "--background", "white", "--output", "fine", "docs/Page.xps"})
            .exitCode,
        0);
}

}  // namespace
