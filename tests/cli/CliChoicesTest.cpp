// vellora-convert's choices of how pages are sized, run as a program on documents built here.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ReportLines.h"
#include "tests/support/TestDocuments.h"

namespace {

using clitest::Cli;
using clitest::Contains;
using clitest::ProgramResult;
using clitest::Strings;

// Letter pages (8.5 x 11 inches in XPS units): at 150 dpi 1275 x 1650, at 72 dpi 612 x 792.
constexpr double kLetterShort = 816;
constexpr double kLetterLong = 1056;

class CliFit : public Cli {
protected:
    void SetUp() override {
        Cli::SetUp();
        // A portrait page followed by a landscape one.
        std::vector<testsupport::TestPage> pages =
            testsupport::StandardPages(1, kLetterShort, kLetterLong);
        pages.push_back(testsupport::StandardPages(1, kLetterLong, kLetterShort).front());
        ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/Mixed.xps"), pages));
    }

    // identify's "width height" of the two pages written as `ext` into `folder`.
    Strings Sizes(const std::string& folder, const std::string& ext) {
        Strings sizes;
        for (const char* page : {"_001.", "_002."}) {
            const std::string info = Identify(scratch_.File(folder + "/Mixed" + page + ext));
            std::istringstream words(info);
            std::string format, width, height;
            words >> format >> width >> height;
            sizes.push_back(width + " " + height);
        }
        return sizes;
    }
};

// Each page keeps its own proportions, through every way a page is written: rows straight from
// the renderer (PNG), the TIFF writer, and a merged TIFF built from page bitmaps.
TEST_F(CliFit, EachPageFitsTheBoxKeepingItsProportions) {
    const struct {
        Strings args;
        const char* ext;
        Strings sizes;
    } cases[] = {
        {{"--fit", "1000x1000", "--dpi", "150"}, "png", {"773 1000", "1000 773"}},
        {{"--fit", "1000x1000", "--dpi", "150"}, "tif", {"773 1000", "1000 773"}},
        {{"--fit", "1000", "--dpi", "150"}, "jpg", {"773 1000", "1000 773"}},
        {{"--fit", "1000x", "--dpi", "150"}, "png", {"1000 1294", "1000 773"}},
        {{"--fit", "x500", "--dpi", "150"}, "bmp", {"386 500", "647 500"}},
        // Smaller than the box at 72 dpi: kept, unless enlarging is asked for.
        {{"--fit", "1000x1000"}, "png", {"612 792", "792 612"}},
        {{"--fit", "1000x", "--fit-enlarge"}, "png", {"1000 1294", "1000 773"}},
        // --resize still stretches.
        {{"--resize", "1000x1000", "--dpi", "150"}, "png", {"1000 1000", "1000 1000"}},
    };
    int run = 0;
    for (const auto& c : cases) {
        const std::string folder = "out" + std::to_string(++run);
        Strings args = c.args;
        args.insert(args.end(), {"--format", c.ext, "--output", folder, "docs/Mixed.xps"});
        SCOPED_TRACE(folder);
        const ProgramResult result = Convert(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(Sizes(folder, c.ext), c.sizes);
    }

    // A merged TIFF: each page of the one file keeps its own proportions.
    ASSERT_EQ(Convert({"--fit", "1000x1000", "--dpi", "150", "--format", "tif", "--merge",
                       "--output", "merged", "docs/Mixed.xps"})
                  .exitCode,
              0);
    EXPECT_EQ(Identify(scratch_.File("merged/Mixed.tif")).substr(0, 14), "TIFF 773 1000 ");
    EXPECT_TRUE(Contains(Identify(scratch_.File("merged/Mixed.tif")), "TIFF 1000 773 "));
}

TEST_F(CliFit, ReportSaysHowThePagesAreSizedAndRefusalsNameTheOption) {
    ASSERT_EQ(Convert({"--fit", "x500", "--format", "png", "--output", "out", "--report",
                       "report.jsonl", "docs/Mixed.xps"})
                  .exitCode,
              0);
    const std::vector<nlohmann::json> report = clitest::ReadReport(scratch_.File("report.jsonl"));
    ASSERT_EQ(report.size(), 1u);
    const nlohmann::json& settings = report.front()["settings"];
    EXPECT_EQ(settings["size"], nlohmann::json::parse("[null, 500]"));
    EXPECT_EQ(settings["fit"], "height");
    EXPECT_EQ(settings["enlarge"], false);

    const struct {
        Strings args;
        const char* reason;
    } refusals[] = {
        {{"--fit", "100x100", "--resize", "100x100"}, "--resize and --fit do not go together"},
        {{"--fit", "100x100", "--format", "pdf"}, "--fit does not apply to pdf output"},
        {{"--fit-enlarge"}, "--fit-enlarge goes with --fit"},
        {{"--fit", "x"}, "invalid value 'x' for --fit"},
        {{"--fit", "0x10"}, "invalid value '0x10' for --fit"},
    };
    for (const auto& c : refusals) {
        Strings args = c.args;
        args.push_back("docs/Mixed.xps");
        const ProgramResult result = Convert(args);
        EXPECT_EQ(result.exitCode, 2) << c.reason;
        EXPECT_TRUE(Contains(result.err, c.reason)) << result.err;
    }
}

}  // namespace

namespace {

// The number of different colours in an image, as identify counts them.
std::string Colours(const std::string& path) {
    const clitest::ProgramResult result =
        clitest::RunProgram("identify", {"-format", "%k", path}, "/", {});
    return result.exitCode == 0 ? result.out : std::string("unreadable");
}

class CliAntiAlias : public Cli {
protected:
    void SetUp() override {
        Cli::SetUp();
        // A red square whose edges fall between pixels: anti-aliased, they blend into the white.
        testsupport::TestPage page;
        page.rects.push_back({10.5, 10.25, 50.5, 30.75, 0xFF0000});
        ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/Shape.xps"), {page}));
    }
};

TEST_F(CliAntiAlias, WithoutAntiAliasingOnlyThePagesOwnColoursRemain) {
    const struct {
        Strings args;
        const char* colours;  // empty: more than two
    } cases[] = {
        {{}, ""},
        {{"--antialias", "8"}, ""},
        {{"--antialias", "2"}, ""},
        {{"--antialias", "0"}, "2"},
        // Text alone: the square is graphics, still blended.
        {{"--antialias", "8", "--text-antialias", "0"}, ""},
        {{"--text-antialias", "8", "--antialias", "0"}, "2"},
    };
    int run = 0;
    for (const auto& c : cases) {
        const std::string folder = "out" + std::to_string(++run);
        Strings args = c.args;
        args.insert(args.end(),
                    {"--format", "png", "--dpi", "96", "--output", folder, "docs/Shape.xps"});
        SCOPED_TRACE(folder);
        const ProgramResult result = Convert(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string colours = Colours(scratch_.File(folder + "/Shape.png"));
        if (c.colours[0] != '\0') {
            EXPECT_EQ(colours, c.colours);
        } else {
            EXPECT_GT(std::stoi(colours), 2) << colours;
        }
    }
    const ProgramResult refused = Convert({"--antialias", "3", "docs/Shape.xps"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(Contains(refused.err, "invalid value '3' for --antialias (0, 1, 2, 4 or 8)"))
        << refused.err;
    const ProgramResult pdf = Convert({"--antialias", "0", "--format", "pdf", "docs/Shape.xps"});
    EXPECT_EQ(pdf.exitCode, 2);
    EXPECT_TRUE(Contains(pdf.err, "--antialias does not apply to pdf output")) << pdf.err;
}

}  // namespace

namespace {

// What identify says of an image: "%[fx:mean] %[type]" (the share of white in a black and
// white image, the kind of picture), and for a PNG " depth N" from its header.
std::string WhiteShare(const std::string& path) {
    const std::string bytes = testsupport::ReadFile(path);
    const std::string depth = bytes.size() > 24 && bytes.substr(1, 3) == "PNG"
                                  ? " depth " + std::to_string(int(bytes[24]))
                                  : std::string();
    const clitest::ProgramResult result =
        clitest::RunProgram("identify", {"-format", "%[fx:mean] %[type]\\n", path}, "/", {});
    return result.exitCode == 0 ? result.out.substr(0, result.out.find('\n')) + depth
                                : std::string("unreadable");
}

double ShareOf(const std::string& words) {
    return std::stod(words.substr(0, words.find(' ')));
}

class CliBlackWhite : public Cli {
protected:
    void SetUp() override {
        Cli::SetUp();
        // A dark gray page (level 112, nearer black than white) with a black block of 40 x 20
        // on it: 800 of its 192 x 96 pixels.
        testsupport::TestPage page;
        page.rects.push_back({0, 0, 192, 96, 0x707070});
        page.rects.push_back({20, 20, 40, 20, 0x000000});
        ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/Gray.xps"), {page}));
    }

    std::string Run(const std::string& folder, Strings args, const std::string& ext = "png") {
        args.insert(args.end(), {"--dpi", "96", "--output", folder, "docs/Gray.xps"});
        const ProgramResult result = Convert(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return WhiteShare(scratch_.File(folder + "/Gray." + ext));
    }
};

TEST_F(CliBlackWhite, ThresholdKeepsAGrayBackgroundWhiteAndDitheringMixesDots) {
    const double page = 192.0 * 96.0;
    const Strings png = {"--format", "png", "--colour", "B&W"};
    // The nearer colour of level 112 is black: the whole page.
    const std::string nearest = Run("nearest", png);
    EXPECT_EQ(ShareOf(nearest), 0) << nearest;
    // Found in the page: the background white, the block black.
    Strings args = png;
    args.insert(args.end(), {"--threshold", "auto"});
    const std::string found = Run("auto", args);
    EXPECT_NEAR(ShareOf(found), (page - 800) / page, 1e-3) << found;
    EXPECT_TRUE(Contains(found, " Bilevel depth 1")) << found;
    args = png;
    args.insert(args.end(), {"--threshold", "100"});
    EXPECT_NEAR(ShareOf(Run("fixed", args)), (page - 800) / page, 1e-3);

    // Dithered, the background becomes its own share of white dots (112 / 255), still 1 bit.
    for (const char* method : {"floyd-steinberg", "ordered"}) {
        args = png;
        args.insert(args.end(), {"--dither", method});
        const std::string dithered = Run(method, args);
        SCOPED_TRACE(method);
        EXPECT_TRUE(Contains(dithered, " Bilevel depth 1")) << dithered;
        EXPECT_NEAR(ShareOf(dithered), 112.0 / 255 * (page - 800) / page, 0.02) << dithered;
    }
    args = png;
    args.insert(args.end(), {"--dither", "none"});
    Run("none", args);
    EXPECT_EQ(testsupport::ReadFile(scratch_.File("none/Gray.png")),
              testsupport::ReadFile(scratch_.File("nearest/Gray.png")));

    // Fax TIFF takes the same choices.
    const std::string fax =
        Run("fax", {"--format", "tif", "--compress", "CCITT FAX4", "--threshold", "auto"}, "tif");
    EXPECT_NEAR(ShareOf(fax), (page - 800) / page, 1e-3) << fax;
}

TEST_F(CliBlackWhite, ChoicesForBlackAndWhiteOnlyAndTheirValues) {
    const struct {
        Strings args;
        const char* reason;
    } refusals[] = {
        {{"--format", "png", "--threshold", "auto"},
         "--threshold applies to black and white output (--colour B&W, or a fax --compress), "
         "not to \"True Color\" png output"},
        {{"--format", "jpg", "--dither", "ordered"}, "--dither applies to black and white output"},
        {{"--format", "wmf", "--dither", "ordered"}, "not to wmf output"},
        {{"--threshold", "256"}, "invalid value '256' for --threshold (0 to 255, or auto)"},
        {{"--dither", "atkinson"},
         "invalid value 'atkinson' for --dither (none, floyd-steinberg or ordered)"},
    };
    for (const auto& c : refusals) {
        Strings args = c.args;
        args.push_back("docs/Gray.xps");
        const ProgramResult result = Convert(args);
        EXPECT_EQ(result.exitCode, 2) << c.reason;
        EXPECT_TRUE(Contains(result.err, c.reason)) << result.err;
    }
}

}  // namespace
