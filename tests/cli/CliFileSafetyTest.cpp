// What a run must never touch, end to end with the real renderer: its own documents, its
// report, anything outside the folder it writes into, and files of the user's that look like
// its own leftovers; and names picked while another run writes into the same folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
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
using testsupport::ListTree;

// The middle of the rectangle StandardPages paints, at 72 dpi.
constexpr int kProbeX = 48;
constexpr int kProbeY = 24;

class CliFileSafety : public Cli {
protected:
    // A one-page document whose page shows StandardPageColour(colour), so that each document's
    // image can be told from the others'.
    void Document(const std::string& path, int colour, int pages = 1) {
        fs::create_directories(fs::path(scratch_.File(path)).parent_path());
        std::vector<testsupport::TestPage> all = testsupport::StandardPages(colour + pages - 1);
        all.erase(all.begin(), all.begin() + (colour - 1));
        ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File(path), all));
    }

    // The colour (1 to 8) a BMP shows, 0 when none.
    int ColourShown(const std::string& path) {
        testsupport::BmpImage image;
        if (!testsupport::ReadBmp(scratch_.File(path), &image)) {
            return 0;
        }
        for (int colour = 1; colour <= 8; ++colour) {
            if (testsupport::ColourDistance(image.Pixel(kProbeX, kProbeY),
                                            testsupport::StandardPageColour(colour)) < 8) {
                return colour;
            }
        }
        return 0;
    }

    std::string Bytes(const std::string& path) {
        return testsupport::ReadFile(scratch_.File(path));
    }
};

struct SafetyCase {
    const char* name;
    std::vector<std::pair<std::string, int>> documents;          // path, pages (colour 1 on)
    std::vector<std::pair<std::string, std::string>> userFiles;  // path, bytes
    Strings args;
    int exitCode;
    Strings files;  // every file below the scratch folder's docs/ and out/ afterwards
    Strings lines;  // parts of standard output and error, in any order
};

// Each row: the documents, the files the user had, the command; afterwards the documents and
// the user's files keep their bytes, the folders hold exactly `files`, and the lines say so.
TEST_F(CliFileSafety, NothingTheRunMustKeepIsReplacedOrLeft) {
    const std::string pdfName = "\"contract (2)\" (contract.pdf is a document of this run)";
    const SafetyCase cases[] = {
        // An XPS document saved as .pdf, converted to PDF beside itself.
        {"DocumentSavedAsPdf",
         {{"docs/contract.pdf", 1}},
         {},
         {"--format", "pdf", "docs/contract.pdf"},
         0,
         {"docs/contract (2).pdf", "docs/contract.pdf"},
         {"docs/contract.pdf: Succeed, 1 page, as " + pdfName}},
        // A page's image would be the second document, and that one's image itself.
        {"PageImageIsAnotherDocument",
         {{"docs/report.xps", 2}, {"docs/report_002.png", 1}},
         {},
         {"--format", "png", "docs/report.xps", "docs/report_002.png"},
         0,
         {"docs/report (2)_001.png", "docs/report (2)_002.png", "docs/report.xps",
          "docs/report_002 (2).png", "docs/report_002.png"},
         {"docs/report.xps: Succeed, 2 pages, as \"report (2)\" (report_002.png is a document of "
          "this run)",
          "docs/report_002.png: Succeed, 1 page, as \"report_002 (2)\" (report_002.png is a "
          "document of this run)"}},
        // The report named as the document: refused before anything is written.
        {"ReportIsTheDocument",
         {{"docs/a.xps", 1}},
         {},
         {"--report", "docs/a.xps", "docs/a.xps"},
         2,
         {"docs/a.xps"},
         {"the report docs/a.xps is"}},
        // The report named as an output, one that exists and one that does not yet.
        {"ReportIsAnOutput",
         {{"docs/a.xps", 2}},
         {{"out/a_001.png", "the user's image"}},
         {"--report", "out/a_001.png", "--format", "png", "--output", "out", "docs/a.xps"},
         2,
         {"docs/a.xps", "out/a_001.png"},
         {"has the name of an output of"}},
        {"ReportWouldBeAnOutput",
         {{"docs/a.xps", 1}},
         {},
         {"--report", "out/a.png", "--format", "png", "--output", "out", "docs/a.xps"},
         2,
         {"docs/a.xps"},
         {"has the name of an output of"}},
        // A template's output lands on the report: numbered instead.
        {"TemplateMeetsTheReport",
         {{"docs/a.xps", 1}},
         {},
         {"--report", "out/scan.png", "--format", "png", "--pages", "1", "--name", "scan",
          "--output", "out", "docs/a.xps"},
         0,
         {"docs/a.xps", "out/scan (2).png", "out/scan.png"},
         {"docs/a.xps: Succeed, 1 page, as \"a (2)\" (scan.png is a file of this run)"}},
        // A name of only dots, each document in its own folder: below --output all the same,
        // and the user's file where the images used to go stays.
        {"OnlyDotsStayBelowTheOutputFolder",
         {{"docs/...xps", 2}},
         {{"out/..._001.png", "the user's image above"}},
         {"--format", "png", "--each", "--output", "out/inner", "docs/...xps"},
         0,
         {"docs/...xps", "out/..._001.png", "out/inner/__/___001.png", "out/inner/__/___002.png"},
         {"docs/...xps: Succeed, 2 pages"}},
        // A user's hidden files beside an output are no leftovers of a run; this program's are.
        {"UsersHiddenFilesStay",
         {{"docs/mb01.xps", 1}},
         {{"out/.mb01.png.backup", "the user's backup"},
          {"out/.mb01.png.a1B2c3", "another program's"},
          {"out/.mb01.png.vellora-Ab12Cd.part", "a killed run's"},
          {"out/.mb01.png.vellora-claim", ""}},
         {"--format", "png", "--output", "out", "docs/mb01.xps"},
         0,
         {"docs/mb01.xps", "out/.mb01.png.a1B2c3", "out/.mb01.png.backup", "out/mb01.png"},
         {"docs/mb01.xps: Succeed, 1 page"}},
        // Documents of one name flattened from two shards: refused by both, with advice.
        {"ShardsWouldShareAName",
         {{"docs/a/report.xps", 1}, {"docs/b/report.xps", 1}},
         {},
         {"--shard", "0/2", "--output", "out", "docs/a/report.xps", "docs/b/report.xps"},
         2,
         {"docs/a/report.xps", "docs/b/report.xps"},
         {"documents of one name in different shards", "--recursive"}},
        {"ShardsWouldShareANameOtherShard",
         {{"docs/a/report.xps", 1}, {"docs/b/report.xps", 1}},
         {},
         {"--shard", "1/2", "--output", "out", "docs/a/report.xps", "docs/b/report.xps"},
         2,
         {"docs/a/report.xps", "docs/b/report.xps"},
         {"documents of one name in different shards"}},
        // Mirrored, the same documents are no clash.
        {"MirroredShardsDoNotClash",
         {{"docs/a/report.xps", 1}, {"docs/b/report.xps", 1}},
         {},
         {"--shard", "0/2", "--format", "png", "-r", "--output", "out", "docs"},
         0,
         {"docs/a/report.xps", "docs/b/report.xps", "out/a/report.png"},
         {"report.xps: Succeed, 1 page"}},
    };
    for (const SafetyCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch_.File("docs"));
        fs::remove_all(scratch_.File("out"));
        std::map<std::string, std::string> keep;
        for (const auto& [path, pages] : c.documents) {
            Document(path, 1, pages);
            keep[path] = Bytes(path);
        }
        for (const auto& [path, bytes] : c.userFiles) {
            fs::create_directories(fs::path(scratch_.File(path)).parent_path());
            ASSERT_TRUE(testsupport::WriteFile(scratch_.File(path), bytes));
            if (path.find(".vellora-") == std::string::npos) {
                keep[path] = bytes;
            }
        }
        const ProgramResult result = Convert(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
        for (const auto& [path, bytes] : keep) {
            EXPECT_EQ(Bytes(path), bytes) << path;
        }
        Strings files;
        for (const char* folder : {"docs", "out"}) {
            for (const std::string& file : ListTree(scratch_.File(folder))) {
                files.push_back(std::string(folder) + "/" + file);
            }
        }
        EXPECT_EQ(files, c.files);
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(Contains(result.out + result.err, line)) << line << "\n"
                                                                 << result.out << result.err;
        }
    }
}

// A run started again with --skip-existing finds its own numbered outputs, so within a shard
// numbered names are stable.
TEST_F(CliFileSafety, AResumedRunFindsItsNumberedOutputs) {
    Document("docs/a/report.xps", 1);
    Document("docs/b/report.xps", 2);
    const Strings args = {
        "--format",         "bmp", "--output", "out", "--skip-existing", "docs/a/report.xps",
        "docs/b/report.xps"};
    ProgramResult result = Convert(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    result = Convert(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.out),
              (Strings{"docs/a/report.xps: Skipped, 1 page",
                       "docs/b/report.xps: Skipped, 1 page, as \"report (2)\""}));
    EXPECT_EQ(ColourShown("out/report.bmp"), 1);
    EXPECT_EQ(ColourShown("out/report (2).bmp"), 2);
}

// Two runs at once into one folder, each picking names as it goes: every document's image is
// there, once, under a name of its own, in every round.
TEST_F(CliFileSafety, TwoRunsAtOnceNeverWriteOneFile) {
    struct Scenario {
        const char* name;
        std::vector<std::pair<std::string, int>> first;  // document, colour
        std::vector<std::pair<std::string, int>> second;
    };
    const Scenario scenarios[] = {
        // The same documents converted twice with --if-exists rename.
        {"SameDocumentsRenamed",
         {{"docs/p.xps", 1}, {"docs/q.xps", 2}},
         {{"docs/p.xps", 1}, {"docs/q.xps", 2}}},
        // Documents of one name from four folders, two in each run.
        {"SameNamedDocuments",
         {{"docs/a/r.xps", 1}, {"docs/b/r.xps", 2}},
         {{"docs/c/r.xps", 3}, {"docs/d/r.xps", 4}}},
    };
    constexpr int kRounds = 20;
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        fs::remove_all(scratch_.File("docs"));
        std::vector<int> colours;
        Strings firstArgs = {"--if-exists", "rename", "--format", "bmp",
                             "--jobs",      "1",      "--output", "out"};
        Strings secondArgs = firstArgs;
        for (const auto& [path, colour] : s.first) {
            Document(path, colour);
            firstArgs.push_back(path);
            colours.push_back(colour);
        }
        for (const auto& [path, colour] : s.second) {
            if (!fs::exists(scratch_.File(path))) {
                Document(path, colour);
            }
            secondArgs.push_back(path);
            colours.push_back(colour);
        }
        std::sort(colours.begin(), colours.end());
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            fs::remove_all(scratch_.File("out"));
            std::vector<std::unique_ptr<clitest::ProgramRun>> runs;
            for (const Strings* args : {&firstArgs, &secondArgs}) {
                runs.push_back(std::make_unique<clitest::ProgramRun>(
                    VELLORA_CONVERT, *args, scratch_.Path(), Environment()));
            }
            std::set<std::string> named;
            for (auto& run : runs) {
                const ProgramResult result = run->Wait();
                EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
            }
            const Strings files = ListTree(scratch_.File("out"));
            std::vector<int> shown;
            for (const std::string& file : files) {
                shown.push_back(ColourShown("out/" + file));
            }
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, colours) << testing::PrintToString(files);
            if (shown != colours) {
                break;
            }
        }
    }
    EXPECT_EQ(testsupport::ListFolder(scratch_.File("tmp")), Strings{});
}

}  // namespace
