// Stamps and load files through vellora-convert: stamps numbered across the documents of a run
// in list order, burnt upright into the asked corner of each image whatever the turn, kept by
// a rerun that skips what is converted; Opticon and Concordance files beside the images, one
// per shard; fields a load file cannot hold, and command lines that are refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ReportLines.h"
#include "tests/support/Files.h"
#include "tests/support/TestDocuments.h"

namespace clitest {
namespace {

// A letter page, in XPS units: 612 x 792 pixels at 72 dpi, its coloured rectangle in the top
// left quarter and the other corners white.
constexpr double kLetterWidth = 816;
// An XPS unit is 1/96 inch, so 1056 units are 11 inches, or 792 pixels at 72 dpi. The runs here
// pass --dpi 72, and the pixel counts they compare against depend on that.
constexpr double kLetterHeight = 1056;

// The values index kCornerWords, so the two lists must keep the same order.
enum Corner { kTopLeft, kTopRight, kBottomRight, kBottomLeft };
const char* const kCornerWords[] = {"tl", "tr", "br", "bl"};

// Starts as an inside-out box, so the first dark pixel replaces all four limits. The box has a
// meaning only when count is above zero.
struct Ink {
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // the box of the dark pixels
};

// The near-black pixels in a corner of the image: a box of 40 % of its width and 12 % of its
// height.
Ink DarkInCorner(const testsupport::BmpImage& image, Corner corner) {
    // Whole-number division rounds down: a 612 x 792 image gives a box of 244 x 95, which for the
    // bottom right corner starts at x = 368, y = 697.
    const int w = image.width * 40 / 100;
    const int h = image.height * 12 / 100;
    const int left = corner == kTopRight || corner == kBottomRight ? image.width - w : 0;
    const int top = corner == kBottomLeft || corner == kBottomRight ? image.height - h : 0;
    Ink ink;
    for (int y = top; y < top + h; ++y) {
        for (int x = left; x < left + w; ++x) {
            const testsupport::Rgb pixel = image.Pixel(x, y);
            // All three channels must be below 100, so one bright channel is enough to leave a
            // coloured pixel out, and the pale edges of smoothed letters do not count either.
            if ((pixel >> 16 & 255) < 100 && (pixel >> 8 & 255) < 100 && (pixel & 255) < 100) {
                ++ink.count;
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                // The right and bottom limits lie one past the last dark pixel, so x1 - x0 is the
                // width: a single pixel at x = 10 gives 10 and 11.
                ink.x1 = std::max(ink.x1, x + 1);
                ink.y1 = std::max(ink.y1, y + 1);
            }
        }
    }
    return ink;
}

// A failed read is recorded with EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value; the caller goes on with the image as it stands.
testsupport::BmpImage Read(const std::string& path) {
    testsupport::BmpImage image;
    std::string why;
    EXPECT_TRUE(testsupport::ReadBmp(path, &image, &why)) << path << ": " << why;
    return image;
}

// The lines of a CR LF text.
Strings CrLfLines(const std::string& text) {
    Strings lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // Text after the last CR LF is not among the lines returned and fails here: "a\r\nb" leaves
    // start at 3 with a size of 4. An empty text passes and has no lines.
    EXPECT_EQ(start, text.size()) << "a line without CR LF at the end";
    return lines;
}

Strings Split(const std::string& text, char delimiter) {
    Strings parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, delimiter);) {
        parts.push_back(part);
    }
    // getline gives no empty part after a final delimiter, so it is added by hand: "a,b," becomes
    // "a", "b" and "". An empty text has no parts at all.
    if (!text.empty() && text.back() == delimiter) {
        parts.push_back("");
    }
    return parts;
}

// Each document's stamps in the report, by its path as given.
std::map<std::string, Strings> ReportedStamps(const std::string& report) {
    std::map<std::string, Strings> stamps;
    for (const nlohmann::json& line : ReadReport(report)) {
        // The entry is made even when the line has no stamps, so such a document shows up as an
        // empty list in a comparison. Keying by path makes the order of the report's lines
        // irrelevant.
        Strings& of = stamps[line["input"].get<std::string>()];
        for (const auto& stamp : line.value("stamps", nlohmann::json::array())) {
            of.push_back(stamp.get<std::string>());
        }
    }
    return stamps;
}

class CliStamp : public Cli {
protected:
    void SetUp() override {
        Cli::SetUp();
        // Three pages here and two in B.xps are what the expected numbers and page counts rest on;
        // a fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(testsupport::WriteXpsDocument(
            scratch_.File("docs/A.xps"), testsupport::StandardPages(3, kLetterWidth, kLetterHeight)));
        ASSERT_TRUE(testsupport::WriteXpsDocument(
            scratch_.File("docs/B.xps"), testsupport::StandardPages(2, kLetterWidth, kLetterHeight)));
    }
};

TEST_F(CliStamp, StampsCountAcrossDocumentsAndARerunKeepsThem) {
    const Strings args = {"--format", "bmp", "--dpi", "72", "--stamp", "ABC{seq:07}",
                          "--load-file", "opt", "--output", "VOL001", "--report", "r.json",
                          "docs/A.xps", "docs/B.xps"};
    const ProgramResult run = Convert(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<std::string, Strings> expected = {
        {"docs/A.xps", {"ABC0000001", "ABC0000002", "ABC0000003"}},
        {"docs/B.xps", {"ABC0000004", "ABC0000005"}}};
    EXPECT_EQ(ReportedStamps(scratch_.File("r.json")), expected);

    // The stamp is in the bottom right corner of every image and nowhere else; the same page
    // without a stamp has no ink there.
    for (const std::string image : {"A_001", "A_002", "A_003", "B_001", "B_002"}) {
        const testsupport::BmpImage stamped = Read(scratch_.File("VOL001/" + image + ".bmp"));
        EXPECT_GT(DarkInCorner(stamped, kBottomRight).count, 40) << image;
        // The top left corner is not checked, as the page's own rectangle is there.
        for (const Corner other : {kTopRight, kBottomLeft}) {
            EXPECT_EQ(DarkInCorner(stamped, other).count, 0) << image << " " << kCornerWords[other];
        }
    }
    ASSERT_EQ(Convert({"--format", "bmp", "--dpi", "72", "--output", "plain", "docs/B.xps"}).exitCode, 0);
    EXPECT_EQ(DarkInCorner(Read(scratch_.File("plain/B_001.bmp")), kBottomRight).count, 0);

    const std::string opt = testsupport::ReadFile(scratch_.File("VOL001/VOL001.opt"));
    // The first image of a document carries Y and the document's page count; its other images
    // leave those fields empty but keep the commas, so each line has seven fields.
    EXPECT_EQ(CrLfLines(opt), (Strings{"ABC0000001,VOL001,A_001.bmp,Y,,,3",
                                       "ABC0000002,VOL001,A_002.bmp,,,,",
                                       "ABC0000003,VOL001,A_003.bmp,,,,",
                                       "ABC0000004,VOL001,B_001.bmp,Y,,,2",
                                       "ABC0000005,VOL001,B_002.bmp,,,,"}));

    // The second document's images are lost; a rerun that skips the first document gives the
    // second the same numbers and writes the same load file.
    std::filesystem::remove(scratch_.File("VOL001/B_001.bmp"));
    std::filesystem::remove(scratch_.File("VOL001/B_002.bmp"));
    // With the old load file gone, the comparison below can only pass on one the rerun wrote.
    std::filesystem::remove(scratch_.File("VOL001/VOL001.opt"));
    Strings rerun = args;
    rerun.insert(rerun.begin(), "--skip-existing");
    const ProgramResult again = Convert(rerun);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(Contains(again.out, "docs/A.xps: Skipped")) << again.out;
    // The skipped document still reports its three stamps, which is why the second one starts at 4
    // again.
    EXPECT_EQ(ReportedStamps(scratch_.File("r.json")), expected);
    EXPECT_EQ(testsupport::ReadFile(scratch_.File("VOL001/VOL001.opt")), opt);
    EXPECT_GT(DarkInCorner(Read(scratch_.File("VOL001/B_002.bmp")), kBottomRight).count, 40);
}

TEST_F(CliStamp, TheStampIsUprightInTheAskedCornerWhateverTheTurn) {
    struct Case {
        int rotate;
        Corner corner;
    };
    // Corners the page's own rectangle leaves white after the turn.
    const Case cases[] = {{0, kTopRight}, {0, kBottomLeft}, {90, kBottomRight},
                          {180, kTopLeft}, {270, kTopLeft}};
    ASSERT_TRUE(testsupport::WriteXpsDocument(
        scratch_.File("docs/L.xps"), testsupport::StandardPages(1, kLetterWidth, kLetterHeight)));
    // A quarter turn moves the rectangle from the top left to a neighbouring corner, never to the
    // opposite one, whichever way it goes. So the bottom right is white at 90 and the top left at
    // 270.
    for (const Case& c : cases) {
        // The corner is part of the name because turn 0 comes twice; each case reads only its own
        // image.
        const std::string folder = "turn" + std::to_string(c.rotate) + kCornerWords[c.corner];
        const ProgramResult run =
            Convert({"--format", "bmp", "--dpi", "72", "--rotate", std::to_string(c.rotate),
                     "--stamp", "{name}-{seq:05}", "--stamp-at", kCornerWords[c.corner],
                     "--stamp-start", "99998", "--output", folder, "docs/L.xps"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const testsupport::BmpImage image = Read(scratch_.File(folder + "/L.bmp"));
        const Ink ink = DarkInCorner(image, c.corner);
        // "L-99998" runs across: its ink is several times wider than tall.
        EXPECT_GT(ink.count, 30) << folder;
        // Sideways text fails this: ink 60 wide and 12 tall gives 60 > 36, but turned it would
        // need 12 > 180.
        EXPECT_GT(ink.x1 - ink.x0, 3 * (ink.y1 - ink.y0)) << folder;
    }
}

TEST_F(CliStamp, ConcordanceFieldsParseAndAnOpticonKeyWithACommaIsLeftOutAndSaid) {
    ASSERT_TRUE(testsupport::WriteXpsDocument(
        scratch_.File("docs/Smith, J.xps"), testsupport::StandardPages(2, kLetterWidth, kLetterHeight)));
    const ProgramResult run =
        Convert({"--format", "bmp", "--dpi", "72", "--stamp", "{name} {{{seq:03}}} \u00FC",
                 "--load-file", "opt", "--load-file", "dat", "--shard", "0/1", "--output",
                 "out", "docs/A.xps", "docs/Smith, J.xps"});
    // The run ends with 1 although the images and the other load file are written. The document
    // left out of the Opticon file still uses up numbers 4 and 5.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, "out.shard-0-of-1.opt leaves out")) << run.err;
    EXPECT_TRUE(Contains(run.err, "Smith, J.xps: the image key 'Smith, J {004} \u00FC'")) << run.err;

    const Strings opt = CrLfLines(testsupport::ReadFile(scratch_.File("out/out.shard-0-of-1.opt")));
    EXPECT_EQ(opt, (Strings{"A {001} \u00FC,out,A_001.bmp,Y,,,3", "A {002} \u00FC,out,A_002.bmp,,,,",
                            "A {003} \u00FC,out,A_003.bmp,,,,"}));

    std::string dat = testsupport::ReadFile(scratch_.File("out/out.shard-0-of-1.dat"));
    // The file opens with the UTF-8 byte order mark, which must be cut off before the first field
    // is checked for its quote.
    ASSERT_EQ(dat.substr(0, 3), "\xEF\xBB\xBF");
    const std::string thorn = "\u00FE";
    std::vector<Strings> rows;
    for (const std::string& line : CrLfLines(dat.substr(3))) {
        Strings fields;
        for (const std::string& quoted : Split(line, '\x14')) {
            // The quote character takes two bytes in UTF-8, so even an empty field has four;
            // stopping here keeps the substr calls below in range. A quoted "A.xps" has 9 bytes,
            // of which the middle 5 are kept.
            ASSERT_GE(quoted.size(), 2 * thorn.size()) << line;
            EXPECT_EQ(quoted.substr(0, thorn.size()), thorn);
            EXPECT_EQ(quoted.substr(quoted.size() - thorn.size()), thorn);
            fields.push_back(quoted.substr(thorn.size(), quoted.size() - 2 * thorn.size()));
        }
        rows.push_back(fields);
    }
    // The inputs are given as relative paths, but SOURCEPATH is expected as an absolute one with
    // symbolic links resolved.
    const std::string docs = std::filesystem::canonical(scratch_.File("docs")).string();
    EXPECT_EQ(rows, (std::vector<Strings>{
                        {"BEGBATES", "ENDBATES", "FILENAME", "PAGECOUNT", "SOURCEPATH"},
                        {"A {001} \u00FC", "A {003} \u00FC", "A.xps", "3", docs + "/A.xps"},
                        {"Smith, J {004} \u00FC", "Smith, J {005} \u00FC", "Smith, J.xps", "2",
                         docs + "/Smith, J.xps"}}));
}

TEST_F(CliStamp, CommandLinesThatCannotStampAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        Strings args;
        const char* says;
    };
    const Case cases[] = {
        {{"--stamp", "ABC{seq:07"}, "not closed"},
        {{"--stamp", "{pages}"}, "unknown field"},
        {{"--stamp", "a\tb"}, "control character"},
        {{"--stamp", ""}, "invalid value '' for --stamp"},
        {{"--stamp-at", "middle"}, "(tl, tr, bl or br)"},
        {{"--stamp-start", "-1"}, "for --stamp-start"},
        {{"--stamp-start", "1000000000000000"}, "for --stamp-start"},
        {{"--load-file", "lfp"}, "(opt or dat"},
        {{"--load-file", "opt"}, "it goes with --output"},
        {{"--stamp", "x", "--format", "pdf"}, "one file per document"},
        {{"--stamp", "x", "--format", "tif", "--merge"}, "one file per document"},
        {{"--load-file", "dat", "--output", "o", "--format", "pdf"}, "does not apply to pdf"},
    };
    // Each command line fails for its options alone, since the document added to it exists. Exit
    // code 2 marks a refused command line, unlike the 1 of a run that left something out.
    for (const Case& c : cases) {
        Strings args = c.args;
        args.push_back("docs/A.xps");
        const ProgramResult run = Convert(args);
        EXPECT_EQ(run.exitCode, 2) << c.args[0] << " " << c.args[1];
        EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
    }
    // Only the last case names this folder; the next check looks for an image beside the source,
    // for the cases that name no output.
    EXPECT_FALSE(std::filesystem::exists(scratch_.File("o")));
    EXPECT_FALSE(std::filesystem::exists(scratch_.File("docs/A_001.png")));
}

}  // namespace
}  // namespace clitest
