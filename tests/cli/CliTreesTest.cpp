// Every document accounted for: folder trees mirrored with --recursive, documents of one name
// kept apart, a bad entry failing alone, documents known by their content.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ReportLines.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::Contains;
using clitest::Lines;
using clitest::ProgramResult;
using clitest::ReadReport;
using clitest::Strings;
using nlohmann::json;
using testsupport::ListTree;

// Builds small folder trees in a scratch folder, runs the converter over them and checks the
// terminal lines, the image files on disk and the JSON report against one another. Document()
// writes one XPS document and MakeArchive() combines several into the tree that the table cases
// share; the other tests lay out their own inputs. The inputs must be in place before Convert()
// runs, and the report and the listing are read after it. Lists are compared as whole vectors, so
// their order counts as well as their content.
class CliTrees : public Cli {
protected:
    // Parent folders are made first, so a path may be nested to any depth. An ASSERT in a helper
    // leaves only the helper: a failed write marks the test failed, but the test body runs on.
    void Document(const std::string& path, int pages) {
        fs::create_directories(fs::path(scratch_.File(path)).parent_path());
        ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File(path),
                                                  testsupport::StandardPages(pages)));
    }

    // An archive that keeps one name in every month's folder, a hidden folder and a link back
    // up the tree.
    void MakeArchive() {
        Document("archive/scan-0001.xps", 1);
        Document("archive/2024-01/scan-0001.xps", 1);
        Document("archive/2024-02/scan-0001.xps", 2);
        // The capitals show that a folder walk takes the extension whatever its case; the image is
        // still named scan-0001.png.
        Document("archive/2024-02/notes/scan-0001.XPS", 1);
        // In none of the expected lists: the walk passes over hidden folders.
        Document("archive/.trash/scan-0001.xps", 1);
        // The target is relative to the folder that holds the link, so "up" leads back to archive.
        // A walk that followed it would come round to the same documents again, while the table
        // expects one line for each.
        fs::create_directory_symlink("..", scratch_.File("archive/2024-02/up"));
    }
};

struct TreeCase {
    const char* name;
    Strings options;
    const char* root;  // the folder the images are listed in
    // In the order ListTree returns them, as the vectors are compared whole.
    Strings images;    // what is there afterwards, beside the documents for "archive"
    // One line for each document, so the length of this list also serves as the number of
    // documents expected in the report.
    Strings lines;     // standard output
};

class CliTreeRuns : public CliTrees, public testing::WithParamInterface<TreeCase> {};

TEST_P(CliTreeRuns, EveryDocumentOnceEachImageItsOwnFile) {
    MakeArchive();
    const TreeCase& c = GetParam();
    // The parameter is const, so its options are copied before the shared ones are added;
    // "archive", the only path, goes last.
    Strings args = c.options;
    for (const char* option : {"--format", "png", "--report", "report.json", "archive"}) {
        args.push_back(option);
    }
    const ProgramResult result = Convert(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.out), c.lines);
    Strings images;
    for (const std::string& name : ListTree(scratch_.File(c.root))) {
        // The size test comes first because size() - 4 would wrap round for a shorter name and
        // compare() would throw. The filter leaves out the .xps files, which share the folder when
        // images are written beside their documents.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            images.push_back(name);
        }
    }
    EXPECT_EQ(images, c.images);
    // The report names every document once, and every image once.
    std::set<std::string> inputs;
    std::set<std::string> outputs;
    // Counts every output the report names, while the set keeps distinct paths. In the mirrored
    // case both must be 5, from 4 documents of which one has 2 pages; if two documents claimed one
    // path, the set would hold 4 and this would still be 5.
    size_t written = 0;
    for (const json& line : ReadReport(scratch_.File("report.json"))) {
        EXPECT_EQ(line["status"], "succeeded") << line.dump();
        // second is false when the input was already in the set, so a document reported twice
        // fails here.
        EXPECT_TRUE(inputs.insert(line["input"].get<std::string>()).second) << line.dump();
        for (const auto& output : line["outputs"]) {
            outputs.insert(output.get<std::string>());
            ++written;
        }
    }
    EXPECT_EQ(inputs.size(), c.lines.size());
    EXPECT_EQ(outputs.size(), c.images.size());
    EXPECT_EQ(written, c.images.size());
}

const Strings kTreeLines = {
    "archive/2024-01/scan-0001.xps: Succeed, 1 page",
    "archive/2024-02/notes/scan-0001.XPS: Succeed, 1 page",
    "archive/2024-02/scan-0001.xps: Succeed, 2 pages",
    "archive/scan-0001.xps: Succeed, 1 page",
};

INSTANTIATE_TEST_SUITE_P(
    Table, CliTreeRuns,
    testing::Values(
        TreeCase{"mirrored below the output folder",
                 {"--recursive", "--output", "out"},
                 "out",
                 {"2024-01/scan-0001.png", "2024-02/notes/scan-0001.png",
                  "2024-02/scan-0001_001.png", "2024-02/scan-0001_002.png", "scan-0001.png"},
                 kTreeLines},
        TreeCase{"mirrored, each document in its own folder",
                 {"-r", "--each", "--output", "out"},
                 "out",
                 {"2024-01/scan-0001/scan-0001.png", "2024-02/notes/scan-0001/scan-0001.png",
                  "2024-02/scan-0001/scan-0001_001.png", "2024-02/scan-0001/scan-0001_002.png",
                  "scan-0001/scan-0001.png"},
                 kTreeLines},
        TreeCase{"beside each document",
                 {"-r"},
                 "archive",
                 {"2024-01/scan-0001.png", "2024-02/notes/scan-0001.png",
                  "2024-02/scan-0001_001.png", "2024-02/scan-0001_002.png", "scan-0001.png"},
                 kTreeLines},
        TreeCase{"without --recursive, only the folder's own documents",
                 {"--output", "out"},
                 "out",
                 {"scan-0001.png"},
                 {"archive/scan-0001.xps: Succeed, 1 page"}}),
    [](const testing::TestParamInfo<TreeCase>& param) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, so every
        // other character becomes '_': "without --recursive, only" gives
        // "without___recursive__only". Two cases must still differ after this.
        std::string name;
        for (const char* c = param.param.name; *c != '\0'; ++c) {
            // The cast is needed because isalnum is undefined for a negative char.
            name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
        }
        return name;
    });

// Two documents of one name named directly, into one output folder: two files, both reported,
// the later one numbered as the terminal line says.
TEST_F(CliTrees, DocumentsOfOneNameKeepTheirOwnFiles) {
    struct Case {
        Strings options;
        Strings images;
    };
    // "report (2)" comes before "report" in the listing, since a blank sorts before both '.' and
    // '/'.
    const Case cases[] = {
        {{"--format", "png"}, {"report (2).png", "report.png"}},
        {{"--format", "tif", "--merge"}, {"report (2).tif", "report.tif"}},
        {{"--format", "png", "--each"}, {"report (2)/report (2).png", "report/report.png"}},
    };
    Document("a/report.xps", 1);
    Document("b/report.xps", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.back());
        // Images of the case before would otherwise show up in this case's listing. The report
        // stays in place, so the check for 2 entries also shows that each run replaces it.
        fs::remove_all(scratch_.File("out"));
        Strings args = c.options;
        // With two jobs the documents may finish in either order, yet the lines and the "(2)" must
        // follow the order of the arguments.
        for (const char* arg : {"--output", "out", "--report", "report.json", "--jobs", "2",
                                "a/report.xps", "b/report.xps"}) {
            args.push_back(arg);
        }
        const ProgramResult result = Convert(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(Lines(result.out), (Strings{"a/report.xps: Succeed, 1 page",
                                              "b/report.xps: Succeed, 1 page, as \"report (2)\""}));
        EXPECT_EQ(ListTree(scratch_.File("out")), c.images);
        const std::vector<json> report = ReadReport(scratch_.File("report.json"));
        ASSERT_EQ(report.size(), 2u);
        std::set<std::string> outputs;
        for (const json& line : report) {
            ASSERT_EQ(line["outputs"].size(), 1u) << line.dump();
            outputs.insert(line["outputs"][0].get<std::string>());
        }
        EXPECT_EQ(outputs.size(), 2u);
    }
}

// A path that is missing, no document or no XPS package fails alone, with its reason; an XPS
// package is taken whatever its extension; a document reached twice is converted once.
TEST_F(CliTrees, EachEntryStandsOrFailsAlone) {
    // An XPS package saved as .pdf, and a real non-XPS file of that name.
    ASSERT_TRUE(testsupport::WriteXpsDocument(scratch_.File("docs/Saved.pdf"),
                                              testsupport::StandardPages(1)));
    testsupport::WriteFile(scratch_.File("docs/Real.pdf"), "%PDF-1.4\n%%EOF\n");
    // A real zip, so it gets past the check that stops Real.pdf and must be refused for its
    // content, with a reason of its own.
    ASSERT_TRUE(testsupport::WriteZip(scratch_.File("docs/Archive.zip"),
                                      {{"readme.txt", "no package relationships"}}));
    // A pipe with a document's extension. Opening it for reading would wait for a writer, so it
    // has to be told by its file type.
    ASSERT_EQ(::mkfifo(scratch_.File("docs/Pipe.xps").c_str(), 0600), 0);
    testsupport::WriteFile(scratch_.File("list"),
                           "docs/One.xps\ndocs/Gone.xps\ndocs/Saved.pdf\ndocs/Real.pdf\n"
                           "docs/Archive.zip\ndocs/Pipe.xps\ndocs/./One.xps\n");
    // Nine entries in all, two here and seven in the list, make seven lines: docs/./One.xps and
    // the folder add nothing new. Two.xps comes first although --files-from stands before it.
    const ProgramResult result = Convert({"--files-from", "list", "--format", "png", "--output",
                                          "out", "--report", "report.json", "docs/Two.xps",
                                          "docs"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(Lines(result.out), (Strings{"docs/Two.xps: Succeed, 2 pages",
                                          "docs/One.xps: Succeed, 1 page",
                                          "docs/Gone.xps: Failed, 0 pages",
                                          "docs/Saved.pdf: Succeed, 1 page",
                                          "docs/Real.pdf: Failed, 0 pages",
                                          "docs/Archive.zip: Failed, 0 pages",
                                          "docs/Pipe.xps: Failed, 0 pages"}))
        << "docs/./One.xps and the folder's One.xps and Two.xps are the documents named before";
    EXPECT_EQ(Lines(result.err),
              (Strings{"docs/Gone.xps: Failed: no such file or folder",
                       "docs/Real.pdf: Failed: not an XPS document (no zip package)",
                       "docs/Archive.zip: Failed: not an XPS document (a zip package without a "
                       "fixed document sequence)",
                       "docs/Pipe.xps: Failed: neither a document nor a folder"}));
    // Three documents converted, of 1, 1 and 2 pages, make four files; the failed entries leave
    // nothing behind.
    EXPECT_EQ(ListTree(scratch_.File("out")),
              (Strings{"One.png", "Saved.png", "Two_001.png", "Two_002.png"}));
    const std::vector<json> report = ReadReport(scratch_.File("report.json"));
    ASSERT_EQ(report.size(), 7u);
    int failed = 0;
    for (const json& line : report) {
        if (line["status"] == "failed") {
            ++failed;
            // A failed entry keeps the shape of the others: its reason is text and its outputs are
            // an empty array, not null.
            EXPECT_TRUE(line["reason"].is_string()) << line.dump();
            EXPECT_EQ(line["outputs"], json::array()) << line.dump();
        }
    }
    EXPECT_EQ(failed, 4);
    EXPECT_FALSE(testsupport::IsFile(scratch_.File("out/Real.png")));
}

}  // namespace
