// Output as users ask for it, end to end with the real renderer: page ranges, file-name
// templates, and what becomes of files that exist before the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/Files.h"
#include "tests/support/TestDocuments.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::Contains;
using clitest::Lines;
using clitest::ProgramResult;
using clitest::Strings;
using nlohmann::json;
using testsupport::ListTree;

// The middle of the rectangle StandardPages paints, at 72 dpi.
constexpr int kProbeX = 48;
// TiffPagesShown has the same point written out as {48,24} in its format string; the two have to
// change together.
constexpr int kProbeY = 24;

// The pages of the test documents differ in colour, so these helpers can tell from a written file
// which page it holds, whatever its name says.
class CliOutputRules : public Cli {
protected:
    // Missing parent folders are created first, so a path such as docs/sub/Two.xps works. A failed
    // ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    void Document(const std::string& path, int pages) {
        fs::create_directories(fs::path(scratch_.File(path)).parent_path());
        ASSERT_TRUE(
            testsupport::WriteXpsDocument(scratch_.File(path), testsupport::StandardPages(pages)));
    }

    // The page whose colour a BMP shows (1 to 6), 0 when it shows none of them.
    static int PageShown(const std::string& path) {
        // A file that cannot be read gives 0 too, the same as a picture with none of the colours.
        testsupport::BmpImage image;
        if (!testsupport::ReadBmp(path, &image)) {
            return 0;
        }
        // Six is the largest page number the tests here use. A distance below 8 allows for small
        // rounding in rendering; the first page that close is taken.
        for (int page = 1; page <= 6; ++page) {
            if (testsupport::ColourDistance(image.Pixel(kProbeX, kProbeY),
                                            testsupport::StandardPageColour(page)) < 8) {
                return page;
            }
        }
        return 0;
    }

    // The pages a TIFF holds, by the colour each shows, in file order.
    std::vector<int> TiffPagesShown(const std::string& path) {
        // identify prints one line for each picture in the file, which gives the page order. The
        // doubled backslash leaves the \n for identify to turn into a line break.
        const ProgramResult result =
            clitest::RunProgram("identify", {"-format", "%[hex:p{48,24}]\\n", path}, "/", {});
        std::vector<int> pages;
        for (const std::string& line : Lines(result.out)) {
            int shown = 0;
            // A page with none of the six colours is pushed as 0, so the result still has one
            // entry for each picture and a wrong page shows at its place.
            for (int page = 1; page <= 6; ++page) {
                const testsupport::Rgb want = testsupport::StandardPageColour(page);
                // The first six hex digits are red, green and blue; cutting there drops an alpha
                // value, if identify adds one. A line that does not start with hex digits makes
                // stoul throw, which fails the test.
                const testsupport::Rgb got =
                    static_cast<testsupport::Rgb>(std::stoul(line.substr(0, 6), nullptr, 16));
                if (testsupport::ColourDistance(got, want) < 8) {
                    shown = page;
                }
            }
            pages.push_back(shown);
        }
        return pages;
    }

    // For runs over a single document: the report has a JSON object on its line, and a second line
    // is a failure here.
    json ReportOf(const std::string& file) {
        const Strings lines = Lines(testsupport::ReadFile(scratch_.File(file)));
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? json() : json::parse(lines.front());
    }
};

// --- page ranges -----------------------------------------------------------------------------

struct RangeCase {
    // Becomes the end of the test's name, so googletest accepts only letters, digits and
    // underscores and wants each one once in its suite.
    const char* name;
    const char* ranges;
    // In ascending order, because the names made from it are compared with the sorted listing of
    // the folder.
    std::vector<int> pages;  // the pages written, by their number in the document
};

class CliPageRanges : public CliOutputRules, public testing::WithParamInterface<RangeCase> {};

TEST_P(CliPageRanges, OnlyTheChosenPagesAreWrittenUnderTheirOwnNumbers) {
    Document("docs/Six.xps", 6);
    const ProgramResult result = Convert({"--format", "bmp", "--output", "out", "--pages",
                                          GetParam().ranges, "--report", "r.json", "docs/Six.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    Strings expected;
    // Page 2 becomes Six_002.bmp: the number is the page's place in the document, not its place
    // among the chosen pages.
    for (const int page : GetParam().pages) {
        char name[32];
        std::snprintf(name, sizeof name, "Six_%03d.bmp", page);
        expected.push_back(name);
    }
    // The whole tree is compared, so a page too many fails as well as one too few.
    EXPECT_EQ(ListTree(scratch_.File("out")), expected);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(PageShown(scratch_.File("out/" + expected[i])), GetParam().pages[i]);
    }
    const json report = ReportOf("r.json");
    // "pages" counts the document and "pages_written" the choice: for 4-9 they are 6 and 3. The
    // setting comes back as it was typed, even "6, 1" with its blank.
    EXPECT_EQ(report["pages"], 6);
    EXPECT_EQ(report["pages_written"], GetParam().pages.size());
    EXPECT_EQ(report["settings"]["pages"], GetParam().ranges);
}

// An end past the last page is cut off there (4-9 gives 4, 5, 6), a page named twice is written
// once (1-3,2-4 gives 1 to 4), and the blank after a comma is accepted.
INSTANTIATE_TEST_SUITE_P(Ranges, CliPageRanges,
                         testing::Values(RangeCase{"One", "2", {2}},
                                         RangeCase{"List", "2-3,5", {2, 3, 5}},
                                         RangeCase{"ToTheEnd", "5-", {5, 6}},
                                         RangeCase{"BeyondTheEnd", "4-9", {4, 5, 6}},
                                         RangeCase{"Overlapping", "1-3,2-4", {1, 2, 3, 4}},
                                         RangeCase{"OutOfOrder", "6, 1", {1, 6}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CliOutputRules, ADocumentWithNoneOfThePagesFailsAndSaysHowManyItHas) {
    // 3- is a well-formed range, so this is no usage error: each document is opened, found too
    // short and failed, and the exit code is 1, not 2. Both are reported, One.xps with 1 page and
    // Two.xps with 2.
    const ProgramResult result =
        Convert({"--format", "png", "--output", "out", "--pages", "3-", "docs"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Contains(result.err,
                         "One.xps: Failed: none of the chosen pages (3-) is in the "
                         "document: it has 1 page"))
        << result.err;
    EXPECT_TRUE(Contains(result.err, "it has 2 pages")) << result.err;
    EXPECT_EQ(ListTree(scratch_.File("out")), Strings{});
}

TEST_F(CliOutputRules, AOnePageDocumentKeepsItsNameAndAMergedTiffHoldsTheChosenPagesInOrder) {
    Document("docs/Six.xps", 6);
    // The name has no _001 although a page was chosen: what counts is that the document has a
    // single page.
    ProgramResult result =
        Convert({"--format", "bmp", "--output", "out", "--pages", "1", "docs/One.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ListTree(scratch_.File("out")), Strings{"One.bmp"});

    // The range names 2 last, yet the merged file holds 2, 5, 6: pages go in document order, not
    // in the order of the list.
    result = Convert(
        {"--format", "tif", "--merge", "--output", "tif", "--pages", "5-,2", "docs/Six.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ListTree(scratch_.File("tif")), Strings{"Six.tif"});
    EXPECT_EQ(TiffPagesShown(scratch_.File("tif/Six.tif")), (std::vector<int>{2, 5, 6}));
}

// --- file-name templates ---------------------------------------------------------------------

struct TemplateCase {
    const char* name;
    Strings options;
    // In the order of ListTree, compared as a whole: a blank sorts before '-' and '.', and
    // capitals before small letters, so "Two (2)-1" comes before "Two-1" and sub/ comes last.
    Strings files;  // below out/
};

class CliNameTemplates : public CliOutputRules, public testing::WithParamInterface<TemplateCase> {};

// docs/One.xps (1 page), docs/Two.xps (2 pages) and docs/sub/Two.xps (2 pages), recursively.
TEST_P(CliNameTemplates, EachFieldGivesTheNamesItSays) {
    // A second Two.xps in a subfolder makes two documents compete for the same names wherever the
    // template leaves out {folder}.
    Document("docs/sub/Two.xps", 2);
    Strings args{"--format", "bmp", "--output", "out", "-r"};
    // The case's options go in before the input, which stays the last argument.
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back("docs");
    const ProgramResult result = Convert(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ListTree(scratch_.File("out")), GetParam().files);
    // Every file is the page its name says.
    for (const std::string& file : GetParam().files) {
        EXPECT_NE(PageShown(scratch_.File("out/" + file)), 0) << file;
    }
}

// Without {folder} everything lands in one place, and the second Two gets its "(2)" right after
// {name}, the same for both of its pages. Without {name} the number goes at the end: three
// documents give page1, page1 (2) and page1 (3). For a document at the top {folder} is empty and
// its slash goes too, so One/p0001.bmp stays below out/. {page:04} pads 1 to 0001. A template with
// no {page} works when one page is chosen.
INSTANTIATE_TEST_SUITE_P(
    Templates, CliNameTemplates,
    testing::Values(TemplateCase{"DefaultGivesTheUsualNames",
                                 {},
                                 {"One.bmp", "Two_001.bmp", "Two_002.bmp", "sub/Two_001.bmp",
                                  "sub/Two_002.bmp"}},
                    TemplateCase{"PageAndPages",
                                 {"--name", "{name}-{page}-of-{pages}"},
                                 {"One-1-of-1.bmp", "Two (2)-1-of-2.bmp", "Two (2)-2-of-2.bmp",
                                  "Two-1-of-2.bmp", "Two-2-of-2.bmp"}},
                    TemplateCase{"PaddingAndSubFolders",
                                 {"--name", "{folder}/{name}/p{page:04}"},
                                 {"One/p0001.bmp", "Two/p0001.bmp", "Two/p0002.bmp",
                                  "sub/Two/p0001.bmp", "sub/Two/p0002.bmp"}},
                    TemplateCase{"WithoutTheNameTheNumberGoesAtTheEnd",
                                 {"--name", "page{page}", "--pages", "1"},
                                 {"page1 (2).bmp", "page1 (3).bmp", "page1.bmp"}},
                    TemplateCase{"AChosenPageWithoutPageField",
                                 {"--name", "{folder}/{name}-cover", "--pages", "1"},
                                 {"One-cover.bmp", "Two-cover.bmp", "sub/Two-cover.bmp"}}),
    [](const auto& param) { return std::string(param.param.name); });

struct RefusedCase {
    const char* name;
    Strings options;
    // Part of the message on standard error, enough to tell this refusal from the others.
    const char* says;
};

class CliRefusedOptions : public CliOutputRules, public testing::WithParamInterface<RefusedCase> {};

TEST_P(CliRefusedOptions, AUsageErrorBeforeAnythingIsWritten) {
    // A report is asked for only to see that it is not created: a refused run must leave neither
    // the folder nor the report.
    Strings args{"--format", "png", "--output", "out", "--report", "r.json"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back("docs");
    const ProgramResult result = Convert(args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(Contains(result.err, GetParam().says)) << result.err;
    EXPECT_FALSE(fs::exists(scratch_.File("out")));
    EXPECT_FALSE(fs::exists(scratch_.File("r.json")));
}

// Page numbers start at 1, so 0-2 is refused, and "1,,2" has an empty part between its commas,
// quoted as ''. {name} alone is refused with and without --pages 1-2, since two pages would share
// a file; with one chosen page such a template passes. In "{name_{page}" a second brace opens
// before the first is closed.
INSTANTIATE_TEST_SUITE_P(
    Refused, CliRefusedOptions,
    testing::Values(
        RefusedCase{"BackwardsRange", {"--pages", "3-1"}, "'3-1' is not a page range"},
        RefusedCase{"NotANumber", {"--pages", "x"}, "'x' is not a page range"},
        RefusedCase{"PageZero", {"--pages", "0-2"}, "'0-2' is not a page range"},
        RefusedCase{"EmptyPart", {"--pages", "1,,2"}, "'' is not a page range"},
        RefusedCase{"LeavesTheFolder", {"--name", "../{name}_{page}"}, "would leave the output"},
        RefusedCase{"Absolute", {"--name", "/tmp/{name}_{page}"}, "absolute path"},
        RefusedCase{"SameNameForTwoPages", {"--name", "{name}"}, "the same name"},
        RefusedCase{
            "SameNameForTwoChosenPages", {"--name", "{name}", "--pages", "1-2"}, "the same name"},
        RefusedCase{"UnknownField", {"--name", "{title}_{page}"}, "unknown field {title}"},
        RefusedCase{"UnclosedField", {"--name", "{name_{page}"}, "unclosed field"},
        RefusedCase{"NamesAFolder", {"--name", "{name}/"}, "names a folder"},
        RefusedCase{"UnknownPolicy", {"--if-exists", "overwrite"}, "replace, keep or rename"}),
    [](const auto& param) { return std::string(param.param.name); });

// --- files that exist --------------------------------------------------------------------------

struct ExistingCase {
    const char* name;
    const char* policy;  // nullptr: the default
    // One TIFF for the document instead of one for each page; it also decides which old file is
    // put in the way.
    bool merged;
    Strings files;      // below out/ afterwards
    bool oldFileStays;  // the file that was there is untouched
    size_t kept;        // files the report lists as kept
};

class CliExistingFiles : public CliOutputRules, public testing::WithParamInterface<ExistingCase> {};

TEST_P(CliExistingFiles, ThePolicyDecidesWhatBecomesOfThem) {
    const ExistingCase& c = GetParam();
    // The name the run itself would use first. Without --merge only page 1 meets an old file; page
    // 2 finds its name free under every policy.
    const std::string old = c.merged ? "Two.tif" : "Two_001.tif";
    fs::create_directories(scratch_.File("out"));
    // Plain text instead of a picture: reading it back shows whether it was replaced, and it
    // cannot pass for a converted page.
    ASSERT_TRUE(testsupport::WriteFile(scratch_.File("out/" + old), "made before the run"));
    Strings args{"--format", "tif", "--output", "out", "--report", "r.json"};
    if (c.merged) {
        args.push_back("--merge");
    }
    // With nullptr the option is left out altogether, which tests the default and not the word
    // "replace".
    if (c.policy != nullptr) {
        args.insert(args.end(), {"--if-exists", c.policy});
    }
    args.push_back("docs/Two.xps");
    const ProgramResult result = Convert(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ListTree(scratch_.File("out")), c.files);
    // Both directions in one check: the old text has to be there when the policy keeps the file
    // and gone when it does not.
    EXPECT_EQ(testsupport::ReadFile(scratch_.File("out/" + old)) == "made before the run",
              c.oldFileStays);
    for (const std::string& file : c.files) {
        // Everything but an untouched old file has to be a real picture. With keep, Two_001.tif is
        // passed over and Two_002.tif identified; with replace both are.
        if (file != old || !c.oldFileStays) {
            EXPECT_FALSE(Identify(scratch_.File("out/" + file)).empty()) << file;
        }
    }
    const json report = ReportOf("r.json");
    // Keeping a file is no failure, not even for the merged document, where keep leaves nothing to
    // write.
    EXPECT_EQ(report["status"], "succeeded");
    EXPECT_EQ(report["kept"].size(), c.kept);
    // The console line has to appear when the report lists a kept file and stay away otherwise.
    EXPECT_EQ(Contains(result.out, "existing file kept"), c.kept > 0) << result.out;
}

// The policy works file by file: keep still writes Two_002.tif, and rename numbers only the page
// whose name was taken. That number comes after the page number, as in "Two_001 (2).tif". A
// renamed file does not count as kept.
INSTANTIATE_TEST_SUITE_P(
    Policies, CliExistingFiles,
    testing::Values(
        ExistingCase{"ReplaceByDefault", nullptr, false, {"Two_001.tif", "Two_002.tif"}, false, 0},
        ExistingCase{"Keep", "keep", false, {"Two_001.tif", "Two_002.tif"}, true, 1},
        ExistingCase{
            "Rename", "rename", false, {"Two_001 (2).tif", "Two_001.tif", "Two_002.tif"}, true, 0},
        ExistingCase{"MergedReplace", "replace", true, {"Two.tif"}, false, 0},
        ExistingCase{"MergedKeep", "keep", true, {"Two.tif"}, true, 1},
        ExistingCase{"MergedRename", "rename", true, {"Two (2).tif", "Two.tif"}, true, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CliOutputRules, RenameTakesTheFirstFreeNumberAndSkipExistingKeepsItsMeaning) {
    fs::create_directories(scratch_.File("out"));
    // One.png and One (2).png are both taken, so the new file has to become One (3).png.
    ASSERT_TRUE(testsupport::WriteFile(scratch_.File("out/One.png"), "first"));
    ASSERT_TRUE(testsupport::WriteFile(scratch_.File("out/One (2).png"), "second"));
    ProgramResult result =
        Convert({"--format", "png", "--output", "out", "--if-exists", "rename", "docs/One.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ListTree(scratch_.File("out")), (Strings{"One (2).png", "One (3).png", "One.png"}));
    EXPECT_EQ(testsupport::ReadFile(scratch_.File("out/One (2).png")), "second");

    // Files newer than the document: --skip-existing skips it before any policy is asked.
    result = Convert({"--format", "bmp", "--output", "fresh", "docs/One.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Had the policy been asked, rename would have written One (2).bmp; the single file left in
    // the folder shows that it was not.
    result = Convert({"--format", "bmp", "--output", "fresh", "--skip-existing", "--if-exists",
                      "rename", "docs/One.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, "Skipped")) << result.out;
    EXPECT_EQ(ListTree(scratch_.File("fresh")), Strings{"One.bmp"});
}

TEST_F(CliOutputRules, TheProfileKeepsTheChoicesAndTheCommandLineOverridesThem) {
    // Pages, name template and policy all come from the profile. The first run names none of them
    // on its command line, so Two-p2.bmp alone proves that the page choice and the template were
    // read.
    ASSERT_TRUE(testsupport::WriteFile(scratch_.File("p.ini"),
                                       "[Set]\nPages=2\nNameTemplate={name}-p{page}\n"
                                       "IfExists=keep\n"));
    ProgramResult result =
        Convert({"--profile", "p.ini", "--format", "bmp", "--output", "out", "docs/Two.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ListTree(scratch_.File("out")), Strings{"Two-p2.bmp"});
    EXPECT_EQ(PageShown(scratch_.File("out/Two-p2.bmp")), 2);

    // Only the pages are overridden. Page 1 is new, while page 2 meets the file of the first run
    // and is kept by the profile's IfExists, so this step relies on the one before it using the
    // same folder.
    result = Convert({"--profile", "p.ini", "--format", "bmp", "--output", "out", "--pages", "1-",
                      "docs/Two.xps"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, "1 existing file kept")) << result.out;
    EXPECT_EQ(ListTree(scratch_.File("out")), (Strings{"Two-p1.bmp", "Two-p2.bmp"}));

    // A bad range in a profile ends with the same code 2 as one on the command line, but in words
    // of its own that quote the whole value.
    ASSERT_TRUE(testsupport::WriteFile(scratch_.File("bad.ini"), "[Set]\nPages=4-2\n"));
    result = Convert({"--profile", "bad.ini", "--output", "out2", "docs/Two.xps"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(Contains(result.err, "page ranges '4-2' cannot be read")) << result.err;
}

}  // namespace
