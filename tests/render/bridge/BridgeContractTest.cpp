// The bridge's side of the renderer contract, against stand-in renderer libraries.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/bridge/RenderBridge.h"
#include "tests/support/ScratchDir.h"

namespace {

using render::bridge::RenderBridge;
using testsupport::ScratchDir;

// The tests drive RenderBridge against small libraries that write each call and its arguments to a
// log file, which the fixture reads back as two lists. A bridge must load its library before it
// can count or render. RenderDocument makes and ends an instance of its own and leaves its pages
// in pageFolder, where CollectPageFiles lists them and DeletePageFiles removes them. CountPages
// and RenderPages share one kept instance, which lasts until FreeRenderer or the bridge's
// destructor ends it.
std::string FakeLibrary(const std::string& name) {
    return std::string(FAKE_LIBRARY_DIR) + "/lib" + name + ".so";
}

// Records the stand-in's calls in a log file for one test.
class BridgeContract : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // built on an empty root.
        ASSERT_FALSE(scratch.Path().empty());
        logPath = scratch.File("calls.log");
        setenv("FAKE_PAGERIP_LOG", logPath.c_str(), 1);
    }
    // The variable belongs to the whole process and would otherwise go on naming a finished test's
    // log.
    void TearDown() override { unsetenv("FAKE_PAGERIP_LOG"); }

    // The log's lines in the order written, without the argument lines. A log that does not exist
    // reads as an empty list, which is how a test sees that nothing was called.
    std::vector<std::string> Calls() const {
        std::vector<std::string> lines;
        std::ifstream in(logPath);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("arg", 0) != 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The argument lines of every init in the log, one run after the other: two windows of 11
    // lines each give 22 entries, so a later run is reached by an offset.
    std::vector<std::string> Arguments() const {
        std::vector<std::string> lines;
        std::ifstream in(logPath);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("arg", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The tests pass this root on without making the folder. Pages of RenderDocument are expected
    // in "mtmp/" below it.
    std::string TempRoot() const { return scratch.File("tmp/"); }

    // GoogleTest makes a new fixture object for each test, so each has its own folder and log.
    ScratchDir scratch;
    std::string logPath;
};

TEST_F(BridgeContract, LoadFailsWithoutLibraryOrAnyOrdinal) {
    EXPECT_STREQ(RenderBridge::kLoadFailedText, "Load libpagerip.so failed, please reinstall!");
    for (const std::string& library :
         {scratch.File("libabsent.so"), FakeLibrary("fake_missing1"), FakeLibrary("fake_missing3"),
          FakeLibrary("fake_missing4"), FakeLibrary("fake_missing5"), FakeLibrary("fake_missing6"),
          FakeLibrary("fake_missing7"), FakeLibrary("fake_no_table")}) {
        SCOPED_TRACE(library);
        RenderBridge bridge(library, TempRoot());
        EXPECT_EQ(bridge.LoadRenderer(), 0);
        EXPECT_FALSE(bridge.IsLoaded());
        EXPECT_FALSE(bridge.LoadErrorDetail().empty());
        // Holds only until the next refused call, which puts its own text in place of the load
        // error, as checked below.
        EXPECT_EQ(bridge.LastErrorText(), "cannot load libpagerip.so: " + bridge.LoadErrorDetail());
        EXPECT_EQ(bridge.RenderDocument("/docs/a.xps", "a", 72, 72), RenderBridge::kNotLoaded);
        EXPECT_EQ(bridge.CountPages("/docs/a.xps"), RenderBridge::kNotLoaded);
        EXPECT_EQ(bridge.RenderPages("/docs/a.xps", TempRoot(), "a", 1, 1, 72, 72),
                  RenderBridge::kNotLoaded);
        EXPECT_EQ(bridge.LastErrorText(), "the renderer is not loaded");
        // Freeing reports success even when no library was loaded.
        EXPECT_EQ(bridge.FreeRenderer(), 1);
    }
    // No library in the list got as far as logging a call, not even the making of an instance.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(BridgeContract, PassesTheExactArgumentVector) {
    RenderBridge bridge(FakeLibrary("fake_ok"), TempRoot());
    ASSERT_EQ(bridge.LoadRenderer(), 1);
    // The two resolutions differ so that swapping them would show: 72 across and 600 down must
    // give "-r72x600".
    EXPECT_EQ(bridge.RenderDocument("/docs/My Report.xps", "My Report", 72, 600), 0);

    const std::string folder = TempRoot() + "mtmp/";
    EXPECT_EQ(bridge.pageFolder, folder);
    const std::vector<std::string> expected = {
        "arg0=pagerip",         "arg1=-dNOPAUSE",
        "arg2=-dBATCH",         "arg3=-dSAFER",
        "arg4=-sDEVICE=bmp16m", "arg5=-sOutputFile=" + folder + "My Report_%03d.bmp",
        "arg6=-r72x600",        "arg7=/docs/My Report.xps",
        "arg8=(null)",
    };
    EXPECT_EQ(Arguments(), expected);
    // The count of 8 covers arg0 to arg7; the null that closes the vector, arg8, is not counted.
    // The instance is ended before it is deleted.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"new caller=null", "init ours argc=8", "exit ours",
                                                 "delete ours"}));
}

// The output name is a pattern in which %03d becomes the page number, so a percent sign that
// belongs to the folder or document must be doubled. "100%_%d" goes out as "100%%_%%d_%03d.bmp",
// and page 1 lands in "100%_%d_001.bmp".
TEST_F(BridgeContract, DoublesPercentSignsInFolderAndName) {
    const std::string root = scratch.File("50%/");
    RenderBridge bridge(FakeLibrary("fake_ok"), root);
    ASSERT_EQ(bridge.LoadRenderer(), 1);
    EXPECT_EQ(bridge.RenderDocument("/d/100%_%d.xps", "100%_%d", 150, 150), 0);
    const std::vector<std::string> arguments = Arguments();
    // Stops the test here when the log is short, since the next line indexes entry 5.
    ASSERT_GT(arguments.size(), 5u);
    EXPECT_EQ(arguments[5],
              "arg5=-sOutputFile=" + scratch.Path() + "/50%%/mtmp/100%%_%%d_%03d.bmp");
    bridge.CollectPageFiles(bridge.pageFolder);
    EXPECT_EQ(bridge.pageFiles, (std::vector<std::string>{root + "mtmp/100%_%d_001.bmp",
                                                          root + "mtmp/100%_%d_002.bmp",
                                                          root + "mtmp/100%_%d_003.bmp"}));
}

// A negative code means there is no instance, so nothing more is called. A positive code still
// leaves one to be ended and deleted, though init is skipped. Either way the code itself is what
// RenderDocument returns.
TEST_F(BridgeContract, NewInstanceCodesDecideWhatElseIsCalled) {
    {
        RenderBridge bridge(FakeLibrary("fake_negative"), TempRoot());
        ASSERT_EQ(bridge.LoadRenderer(), 1);
        EXPECT_EQ(bridge.RenderDocument("/d/a.xps", "a", 72, 72), -5);
        EXPECT_EQ(Calls(), (std::vector<std::string>{"new caller=null"}));
    }
    // Both halves use the same log file; without this the second list would start with the first
    // half's call.
    std::remove(logPath.c_str());
    {
        RenderBridge bridge(FakeLibrary("fake_positive"), TempRoot());
        ASSERT_EQ(bridge.LoadRenderer(), 1);
        EXPECT_EQ(bridge.RenderDocument("/d/a.xps", "a", 72, 72), 7);
        EXPECT_EQ(Calls(),
                  (std::vector<std::string>{"new caller=null", "exit ours", "delete ours"}));
    }
}

// A failing init does not cut the clean-up short: exit and delete still follow, and -3 reaches the
// caller. The two pages already written stay on disk until they are collected and deleted.
TEST_F(BridgeContract, PagesWrittenBeforeAFailureAreCollectedAndDeleted) {
    RenderBridge bridge(FakeLibrary("fake_fail_after_two"), TempRoot());
    ASSERT_EQ(bridge.LoadRenderer(), 1);
    EXPECT_EQ(bridge.RenderDocument("/d/Report.xps", "Report", 96, 96), -3);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"new caller=null", "init ours argc=8", "exit ours",
                                                 "delete ours"}));
    bridge.CollectPageFiles(bridge.pageFolder);
    const std::string folder = TempRoot() + "mtmp/";
    EXPECT_EQ(bridge.pageFiles,
              (std::vector<std::string>{folder + "Report_001.bmp", folder + "Report_002.bmp"}));
    bridge.DeletePageFiles(bridge.pageFolder);
    // The emptied page folder goes too, not just the files in it.
    EXPECT_TRUE(scratch.List("tmp").empty());
    EXPECT_EQ(bridge.pageFiles.size(), 2u);  // the list stays until the next collection
}

TEST_F(BridgeContract, StrayFileIsCollectedWithThePagesInNameOrder) {
    RenderBridge bridge(FakeLibrary("fake_ok"), TempRoot());
    ASSERT_EQ(bridge.LoadRenderer(), 1);
    // A stray file, a folder and a link already sit in the page folder.
    ASSERT_EQ(bridge.RenderDocument("/d/Report.xps", "Report", 72, 72), 0);
    const std::string folder = bridge.pageFolder;
    // "A" sorts before "R", so this name must come first in the list whatever order the file
    // system gives.
    std::ofstream(folder + "Aaa stray.txt") << "x";
    ASSERT_EQ(::mkdir((folder + "sub").c_str(), 0700), 0);
    // Links are neither collected nor deleted, even with a page-like name, so a link's target is
    // never taken for a page.
    ASSERT_EQ(::symlink("/etc/hostname", (folder + "link.bmp").c_str()), 0);

    // The collected paths must still have the slash between folder and name.
    bridge.CollectPageFiles(folder.substr(0, folder.size() - 1));  // without the slash
    EXPECT_EQ(bridge.pageFiles,
              (std::vector<std::string>{folder + "Aaa stray.txt", folder + "Report_001.bmp",
                                        folder + "Report_002.bmp", folder + "Report_003.bmp"}));
    bridge.DeletePageFiles(folder);
    // The four plain files are gone, but the page folder stays because it still holds the link and
    // the subfolder.
    EXPECT_EQ(scratch.List("tmp/mtmp"), (std::vector<std::string>{"link.bmp", "sub"}));
}

TEST_F(BridgeContract, CollectingAMissingFolderGivesNoPages) {
    RenderBridge bridge(FakeLibrary("fake_ok"), TempRoot());
    // Put in beforehand to show that collecting replaces the old list even when the folder cannot
    // be read.
    bridge.pageFiles = {"left over"};
    bridge.CollectPageFiles(scratch.File("absent/"));
    EXPECT_TRUE(bridge.pageFiles.empty());
    bridge.DeletePageFiles(scratch.File("absent/"));  // nothing to do, nothing reported
}

TEST_F(BridgeContract, AnEmptyFolderNameIsNeverTheRoot) {
    RenderBridge bridge(FakeLibrary("fake_ok"), TempRoot());
    // Adding a missing slash, as is done for other folder names, would turn the empty name into
    // "/" and list the root.
    bridge.CollectPageFiles("");
    EXPECT_TRUE(bridge.pageFiles.empty());
}

// Windows of pages go through one instance, made on first use and ended with the renderer.
TEST_F(BridgeContract, WindowsShareOneInstanceUntilTheRendererIsFreed) {
    const std::string folder = scratch.File("pages");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    {
        RenderBridge bridge(FakeLibrary("fake_ok"), TempRoot());
        ASSERT_EQ(bridge.LoadRenderer(), 1);
        EXPECT_EQ(bridge.CountPages("/docs/My Report.xps"), 3);
        // The folder comes without its slash here and with it in the next window; both must give
        // the same output pattern.
        EXPECT_EQ(bridge.RenderPages("/docs/My Report.xps", folder, "My%Report", 1, 2, 96, 150), 0);
        EXPECT_EQ(bridge.LastErrorText(), "");
        EXPECT_EQ(
            bridge.RenderPages("/docs/My Report.xps", folder + "/", "My%Report", 3, 4, 96, 150), 0);
        const std::vector<std::string> firstWindow = {
            "arg0=pagerip",         "arg1=-dNOPAUSE",
            "arg2=-dBATCH",         "arg3=-dSAFER",
            "arg4=-sDEVICE=bmp16m", "arg5=-dFirstPage=1",
            "arg6=-dLastPage=2",    "arg7=-sOutputFile=" + folder + "/My%%Report_%03d.bmp",
            "arg8=-r96x150",        "arg9=/docs/My Report.xps",
            "arg10=(null)",
        };
        const std::vector<std::string> arguments = Arguments();
        // Each window logs 11 lines, so entry 16 below is arg5 of the second window (11 + 5).
        ASSERT_EQ(arguments.size(), 2 * firstWindow.size());
        EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.begin() + 11), firstWindow);
        EXPECT_EQ(arguments[16], "arg5=-dFirstPage=3");
        EXPECT_EQ(arguments[17], "arg6=-dLastPage=4");
        EXPECT_EQ(arguments[18], firstWindow[7]);
        // One "new" serves the count and both windows. Their argument count is 10 rather than 8
        // because of the first and last page switches.
        EXPECT_EQ(Calls(),
                  (std::vector<std::string>{"new caller=null", "count ours /docs/My Report.xps",
                                            "init ours argc=10", "init ours argc=10"}));
        // The classic run keeps its own instance beside the kept one.
        EXPECT_EQ(bridge.RenderDocument("/docs/b.xps", "b", 72, 72), 0);
        // Ends the kept instance, which accounts for the last "exit" and "delete" in the list
        // below.
        EXPECT_EQ(bridge.FreeRenderer(), 1);
        EXPECT_EQ(bridge.RenderPages("/docs/b.xps", folder, "b", 1, 1, 72, 72),
                  RenderBridge::kNotLoaded);
    }
    // Page 4 was asked for but the document has three pages, so the second window adds only page
    // 3. Files in a folder the caller chose outlive the bridge.
    EXPECT_EQ(
        scratch.List("pages"),
        (std::vector<std::string>{"My%Report_001.bmp", "My%Report_002.bmp", "My%Report_003.bmp"}));
    // The first four lines were checked above. What follows is RenderDocument's whole run, then
    // the end of the kept instance.
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 4, calls.end()),
              (std::vector<std::string>{"new caller=null", "init ours argc=8", "exit ours",
                                        "delete ours", "exit ours", "delete ours"}));

    // Destroying the bridge ends its kept instance too; a document named like a switch is
    // handed over as a path.
    std::remove(logPath.c_str());
    {
        RenderBridge bridge(FakeLibrary("fake_ok"), TempRoot());
        ASSERT_EQ(bridge.LoadRenderer(), 1);
        EXPECT_EQ(bridge.CountPages("-rf.xps"), 3);
    }
    EXPECT_EQ(Calls(), (std::vector<std::string>{"new caller=null", "count ours ./-rf.xps",
                                                 "exit ours", "delete ours"}));
}

TEST_F(BridgeContract, RendererFailuresAndTheirTextsReachTheCaller) {
    // This bridge lives to the end of the test, so the log read below shows no end for the kept
    // instance; the one "exit" and "delete" there belong to RenderDocument.
    RenderBridge bridge(FakeLibrary("fake_fail_after_two"), TempRoot());
    ASSERT_EQ(bridge.LoadRenderer(), 1);
    EXPECT_EQ(bridge.CountPages("/d/a.xps"), -3);
    EXPECT_EQ(bridge.LastErrorText(), "fake failure -3");
    EXPECT_EQ(bridge.RenderPages("/d/a.xps", scratch.Path(), "a", 1, 9, 72, 72), -3);
    EXPECT_EQ(bridge.LastErrorText(), "fake failure -3");
    EXPECT_EQ(bridge.RenderDocument("/d/a.xps", "a", 72, 72), -3);
    EXPECT_EQ(bridge.LastErrorText(), "fake failure -3");
    // The failing instance is kept all the same.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"new caller=null", "count ours /d/a.xps",
                                                 "init ours argc=10", "new caller=null",
                                                 "init ours argc=8", "exit ours", "delete ours"}));
}

TEST_F(BridgeContract, AnInstanceThatCannotStartIsNotKept) {
    {
        RenderBridge bridge(FakeLibrary("fake_negative"), TempRoot());
        ASSERT_EQ(bridge.LoadRenderer(), 1);
        EXPECT_EQ(bridge.CountPages("/d/a.xps"), -5);
        EXPECT_FALSE(bridge.LastErrorText().empty());
        EXPECT_EQ(bridge.RenderPages("/d/a.xps", scratch.Path(), "a", 1, 1, 72, 72), -5);
    }
    // Two lines of "new" show that the second call tried again instead of reusing the failed
    // start.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"new caller=null", "new caller=null"}));
    std::remove(logPath.c_str());
    {
        RenderBridge bridge(FakeLibrary("fake_positive"), TempRoot());
        ASSERT_EQ(bridge.LoadRenderer(), 1);
        EXPECT_EQ(bridge.CountPages("/d/a.xps"), 7);
        EXPECT_FALSE(bridge.LastErrorText().empty());
    }
    // Read after the bridge is gone: the instance was ended just once, not again by the
    // destructor.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"new caller=null", "exit ours", "delete ours"}));
}

TEST_F(BridgeContract, UnloadingAndReloading) {
    RenderBridge bridge(FakeLibrary("fake_ok"), TempRoot());
    EXPECT_EQ(bridge.FreeRenderer(), 1);  // nothing loaded yet
    ASSERT_EQ(bridge.LoadRenderer(), 1);
    EXPECT_TRUE(bridge.IsLoaded());
    EXPECT_EQ(bridge.FreeRenderer(), 1);
    EXPECT_FALSE(bridge.IsLoaded());
    EXPECT_EQ(bridge.RenderDocument("/d/a.xps", "a", 72, 72), RenderBridge::kNotLoaded);
    // The same bridge object can load again after being freed, and then renders as before.
    ASSERT_EQ(bridge.LoadRenderer(), 1);
    EXPECT_EQ(bridge.RenderDocument("/d/a.xps", "a", 72, 72), 0);
}

}  // namespace
