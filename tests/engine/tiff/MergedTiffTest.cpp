// Merged multi-page files: page order and tags, the temporary file and its renaming at
// destruction, appending runs, and every failure leaving no partial file behind.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tiff.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/tiff/TestPictures.h"
#include "tests/engine/tiff/TiffReadBack.h"
#include "tests/support/Engine.h"
#include "tests/support/ScratchDir.h"

namespace writertest {

using testsupport::ScratchDir;

namespace {

// Inputs of distinct widths (30, 40, 50, ...) so that each page can be told from the others.
std::vector<std::string> WriteInputs(const ScratchDir& folder, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder.File("in" + std::to_string(i + 1) + ".bmp"));
        // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value,
        // so a failed write is reported but the remaining inputs are still written.
        EXPECT_TRUE(WriteBmp(QuadrantPicture(30 + 10 * i, 16), paths.back()));
    }
    return paths;
}

// Prepares an engine to merge its inputs into one TIFF. An empty path leaves ICO_TIFF_FILE unset
// rather than setting it to an empty text, which is the state the "never set" failure case needs.
void SetUpMerged(testsupport::Engine& engine, const std::string& mergedPath, int compression = 1) {
    engine.Set(ICO_FORMAT, ICF_TIF);
    engine.Set(ICO_MULTIPAGE, 1);
    engine.Set(ICO_COMPRESSION, compression);
    if (!mergedPath.empty()) {
        engine.SetText(ICO_TIFF_FILE, mergedPath);
    }
}

// Pages counted from 0 in PageNumber, beside the total the engine was told (0: unknown).
void ExpectPages(const std::string& path, const std::vector<uint32_t>& widths,
                 const std::vector<uint16_t>& totals = {}) {
    std::vector<TiffPage> pages;
    // An ASSERT in this helper returns from the helper only, so the calling test goes on. The size
    // check has to come before the loop, which indexes widths by page.
    ASSERT_TRUE(ReadTiff(path, pages));
    ASSERT_EQ(pages.size(), widths.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        const int n = int(i) + 1;
        SCOPED_TRACE(n);
        EXPECT_EQ(pages[i].width, widths[i]);
        EXPECT_EQ(pages[i].pageName, "Page " + std::to_string(n));
        EXPECT_TRUE(pages[i].hasPageNumber);
        EXPECT_EQ(pages[i].pageNumber, n - 1);
        // When totals is given it needs one entry per page, as it is indexed without a check. Left
        // out, it means that each page must carry the unknown total 0.
        EXPECT_EQ(pages[i].pageTotal, totals.empty() ? 0 : totals[i]);
        // Merged pages are marked as pages of a document. A single-page file carries subfile type
        // 0 instead, which TiffPageTest checks.
        EXPECT_EQ(pages[i].subfileType, uint32_t(FILETYPE_PAGE));
        const Colour corner = pages[i].At(1, 1);  // JPEG pages are close, not exact
        EXPECT_NEAR(corner.red, kRed.red, 6);
        EXPECT_NEAR(corner.green, kRed.green, 6);
        EXPECT_NEAR(corner.blue, kRed.blue, 6);
    }
}

// Gives the folder listing expected once one more file has appeared. The names are taken by value,
// so the caller's list stays as it was. They must be sorted for lower_bound: "doc.tif" added to
// in1.bmp, in2.bmp, in3.bmp lands in front, and the result can then be compared with a sorted
// listing.
std::vector<std::string> With(std::vector<std::string> names, const std::string& extra) {
    names.insert(std::lower_bound(names.begin(), names.end(), extra), extra);
    return names;
}

TEST(MergedTiffTest, ThreeInputsBecomeThreePagesOnceTheInstanceIsDestroyed) {
    ScratchDir folder;
    const auto inputs = WriteInputs(folder, 3);
    // Taken after the inputs are written, so any later difference in the listing comes from the
    // engine.
    const std::vector<std::string> before = folder.List();
    const std::string merged = folder.File("doc.tif");

    testsupport::Engine engine;
    SetUpMerged(engine, merged);
    for (const auto& input : inputs) {
        engine.Add(input);
    }
    // The tests expect 1 from a run without failures and -1 from a run in which something failed.
    ASSERT_EQ(engine.Convert(), 1);
    // Until the instance is destroyed the file exists only under a temporary name.
    EXPECT_EQ(::access(merged.c_str(), F_OK), -1);
    // The one extra entry shows that the temporary file lies in the target's own folder, where it
    // can be renamed without being copied to another file system.
    EXPECT_EQ(folder.List().size(), before.size() + 1);

    engine.Destroy();
    // Comparing the whole listing also proves that the temporary name is gone, which a check for
    // doc.tif alone would miss.
    EXPECT_EQ(folder.List(), With(before, "doc.tif"));
    ExpectPages(merged, {30, 40, 50});
}

TEST(MergedTiffTest, MissingMiddleInputFailsTheRunAndNumbersTheOthersWithoutAGap) {
    ScratchDir folder;
    auto inputs = WriteInputs(folder, 3);
    // The file is removed before the listing is taken, but its path stays in inputs, so the engine
    // is still handed three names.
    std::remove(inputs[1].c_str());
    const std::vector<std::string> before = folder.List();

    testsupport::Engine engine;
    SetUpMerged(engine, folder.File("doc.tif"));
    for (const auto& input : inputs) {
        engine.Add(input);
    }
    // One bad input is enough for -1, yet the merged file is still completed with the pages that
    // could be loaded.
    EXPECT_EQ(engine.Convert(), -1);
    engine.Destroy();
    EXPECT_EQ(folder.List(), With(before, "doc.tif"));
    // Width 50 comes from the third input but must be named "Page 2" with number 1, since numbers
    // count written pages and not inputs.
    ExpectPages(folder.File("doc.tif"), {30, 50});
}

TEST(MergedTiffTest, TwoRunsOnOneInstanceAppendToTheSameFile) {
    ScratchDir folder;
    const auto inputs = WriteInputs(folder, 2);
    testsupport::Engine engine;
    SetUpMerged(engine, folder.File("doc.tif"), 2);
    for (const auto& input : inputs) {
        engine.Add(input);
    }
    ASSERT_EQ(engine.Convert(), 1);
    // No input is added again: the engine keeps its list after a run, so the second run converts
    // the same two files and appends them.
    ASSERT_EQ(engine.Convert(), 1);
    engine.Destroy();
    // The numbering runs on across the runs, so the second page of width 30 is "Page 3" with
    // number 2.
    ExpectPages(folder.File("doc.tif"), {30, 40, 30, 40});
}

TEST(MergedTiffTest, FailuresLeaveNoFileAndKeepAnOlderOne) {
    struct Case {
        const char* name;
        // When this is false, pathInMissingFolder has no effect, because the path is chosen by
        // testing setPath first.
        bool setPath;
        bool pathInMissingFolder;
        bool inputsExist;
    } cases[] = {
        {"merged path never set", false, false, true},
        {"folder of the merged path missing", true, true, true},
        {"no input can be loaded", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir folder;
        auto inputs = WriteInputs(folder, 2);
        // The inputs are written and then deleted, so the engine gets well-formed paths with
        // nothing behind them.
        if (!c.inputsExist) {
            for (const auto& input : inputs) {
                std::remove(input.c_str());
            }
        }
        const std::string older = folder.File("doc.tif");
        {
            // The older file is created in each case. Where the merged path is that very file, the
            // run must not replace it. In the other two cases it shows that the folder is
            // otherwise left alone.
            FILE* file = std::fopen(older.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fputs("older file", file);
            std::fclose(file);
        }
        const std::vector<std::string> before = folder.List();

        testsupport::Engine engine;
        SetUpMerged(engine, !c.setPath              ? std::string()
                            : c.pathInMissingFolder ? folder.File("missing/doc.tif")
                                                    : older);
        for (const auto& input : inputs) {
            engine.Add(input);
        }
        EXPECT_EQ(engine.Convert(), -1);
        engine.Destroy();
        // Checked after Destroy, since that is when a temporary file would be renamed. An equal
        // listing rules out both a leftover temporary file and a new result.
        EXPECT_EQ(folder.List(), before);
        // The listing compares names only, so the bytes must be read to show that doc.tif was not
        // truncated or overwritten.
        const auto bytes = ReadBytes(older);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "older file");
    }
}

TEST(MergedTiffTest, SinglePageFailuresLeaveNothing) {
    ScratchDir folder;
    const auto inputs = WriteInputs(folder, 1);
    const std::string older = folder.File("page.tif");
    {
        // This file plays two parts: it is the output to be preserved in the first case, and the
        // input that is no picture in the second.
        FILE* file = std::fopen(older.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("older file", file);
        std::fclose(file);
    }
    const std::vector<std::string> before = folder.List();
    const struct {
        const char* name;
        std::string input;
        std::string output;
    } cases[] = {
        {"input missing", folder.File("absent.bmp"), older},
        {"input not a picture", older, folder.File("other.tif")},
        {"output folder missing", inputs[0], folder.File("missing/page.tif")},
        {"output path is a folder", inputs[0], folder.File(".")},
    };
    // The cases share one folder and one listing taken before the loop, so a file left by one case
    // also makes the later cases fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Engine engine;
        engine.Set(ICO_FORMAT, ICF_TIF);
        engine.SetText(ICO_OUTPUT_FILE, c.output);
        engine.Add(c.input);
        EXPECT_EQ(engine.Convert(), -1);
        engine.Destroy();
        EXPECT_EQ(folder.List(), before);
        const auto bytes = ReadBytes(older);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "older file");
    }
}

TEST(MergedTiffTest, WithoutTheMergeFlagOnlyTheFirstInputIsWritten) {
    ScratchDir folder;
    const auto inputs = WriteInputs(folder, 5);
    testsupport::Engine engine;
    engine.Set(ICO_FORMAT, ICF_TIF);
    engine.SetText(ICO_OUTPUT_FILE, folder.File("page.tif"));
    // A merged path alone does not turn merging on. Without ICO_MULTIPAGE it is ignored, and the
    // last check confirms that no such file appears.
    engine.SetText(ICO_TIFF_FILE, folder.File("merged.tif"));
    for (const auto& input : inputs) {
        engine.Add(input);
    }
    // The run counts as successful even though four of the five inputs are not written.
    ASSERT_EQ(engine.Convert(), 1);
    engine.Destroy();
    std::vector<TiffPage> pages;
    ASSERT_TRUE(ReadTiff(folder.File("page.tif"), pages));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, 30u);
    EXPECT_EQ(::access(folder.File("merged.tif").c_str(), F_OK), -1);
}

// A page that cannot be written completely (here: the file-size limit is reached in the middle
// of it) is taken back out of the file; the pages before it stay, and the next page that fits
// follows them with the next number.
TEST(MergedTiffTest, PageCutShortByAWriteFailureIsTakenBack) {
    ScratchDir folder;
    const std::string small = folder.File("small.bmp");
    const std::string large = folder.File("large.bmp");
    ASSERT_TRUE(WriteBmp(QuadrantPicture(30, 16), small));
    // Uncompressed, this picture needs 400 x 300 x 3 = 360000 bytes against a limit of 65536,
    // while the small one needs only 30 x 16 x 3 = 1440.
    ASSERT_TRUE(WriteBmp(GradientPicture(400, 300), large));
    const std::string merged = folder.File("doc.tif");

    // The size limit and the signal setting apply to a whole process, so they are changed in a
    // child. The test process could not raise a lowered hard limit again without privileges.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process when the limit is hit. Ignored, it lets the write
        // fail with an error that the engine can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};  // far less than the large page needs
        ::setrlimit(RLIMIT_FSIZE, &limit);
        testsupport::Engine engine;
        // Code 0 stores the pages uncompressed, so the large one is certain to exceed the limit.
        SetUpMerged(engine, merged, 0);
        engine.Add(small);
        engine.Add(large);
        engine.Add(small);
        const int result = engine.Convert();
        // _exit runs no destructors, so the instance has to be destroyed by hand or the file would
        // keep its temporary name. _exit is used so that the child does not flush output buffers
        // copied from the parent.
        engine.Destroy();
        ::_exit(result == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False if a signal killed the child, for example after a crash, in which case the exit status
    // below would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run did not report the failed page";
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"doc.tif", "large.bmp", "small.bmp"}));
    // The third input takes "Page 2" with number 1, the place that the withdrawn large page would
    // have had.
    ExpectPages(merged, {30, 30});
}

TEST(MergedTiffTest, PageNumbersCarryTheTotalWhenItIsKnown) {
    struct Case {
        const char* name;
        int total;  // told through ICO_PAGE_TOTAL before the first page; 0: not told
        std::vector<uint16_t> expected;
    } cases[] = {
        {"total told", 3, {3, 3, 3}},
        {"not told", 0, {0, 0, 0}},
        // A page beyond the total told cannot be counted in it: its total is unknown.
        {"more pages than told", 2, {2, 2, 0}},
        {"told, then unknown again", -1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir folder;
        const auto inputs = WriteInputs(folder, 3);
        testsupport::Engine engine;
        SetUpMerged(engine, folder.File("doc.tif"));
        // A negative total marks the case that sets a total and then withdraws it. The 5 differs
        // from the page count, so a total that lingered would show up in the tags.
        if (c.total < 0) {
            engine.Set(ICO_PAGE_TOTAL, 5);
            engine.Set(ICO_PAGE_TOTAL, 0);
        } else if (c.total > 0) {
            engine.Set(ICO_PAGE_TOTAL, c.total);
        }
        for (const auto& input : inputs) {
            engine.Add(input);
        }
        ASSERT_EQ(engine.Convert(), 1);
        engine.Destroy();
        // With a total of 2, the pages numbered 0 and 1 carry 2, and the page numbered 2 carries
        // 0.
        ExpectPages(folder.File("doc.tif"), {30, 40, 50}, c.expected);
    }
}

TEST(MergedTiffTest, IndependentToolsReadTheMergedFile) {
    if (std::system("command -v tiffinfo >/dev/null 2>&1 && command -v tiffdump >/dev/null "
                    "2>&1") != 0) {
        GTEST_SKIP() << "libtiff-tools not installed";
    }
    ScratchDir folder;
    const auto inputs = WriteInputs(folder, 3);
    testsupport::Engine engine;
    // Code 2 gives JPEG pages, which is why the report is searched for "JPEG" and "YCbCr" below.
    SetUpMerged(engine, folder.File("doc.tif"), 2);
    engine.Set(ICO_PAGE_TOTAL, 3);
    for (const auto& input : inputs) {
        engine.Add(input);
    }
    ASSERT_EQ(engine.Convert(), 1);
    engine.Destroy();

    const std::string report = folder.File("report.txt");
    // With -D tiffinfo also decodes the image data, so damaged strips are noticed as well as bad
    // tags. tiffdump runs only if tiffinfo succeeds, and it appends to the same report. Error
    // output is captured too, for the search below.
    const std::string command = "tiffinfo -D " + folder.File("doc.tif") + " > " + report +
                                " 2>&1 && tiffdump " + folder.File("doc.tif") + " >> " + report +
                                " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto bytes = ReadBytes(report);
    const std::string text(bytes.begin(), bytes.end());
    for (const char* expected :
         {"PageName: Page 1", "PageName: Page 2", "PageName: Page 3", "Page Number: 0-3",
          "Page Number: 1-3", "Page Number: 2-3", "JPEG", "YCbCr"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_EQ(text.find("rror"), std::string::npos) << text;

    // ImageMagick takes a page's scene from PageNumber: the first page is scene 0.
    if (std::system("command -v identify >/dev/null 2>&1") == 0) {
        // Unlike the libtiff tools, a missing identify does not skip the test; only this last
        // check is left out.
        const std::string scenes = folder.File("scenes.txt");
        ASSERT_EQ(
            std::system(
                ("identify -format '%s,' " + folder.File("doc.tif") + " > " + scenes).c_str()),
            0);
        const auto sceneBytes = ReadBytes(scenes);
        // The format prints a comma after each scene, so the text ends with one.
        EXPECT_EQ(std::string(sceneBytes.begin(), sceneBytes.end()), "0,1,2,");
    }
}

}  // namespace
}  // namespace writertest
