// The bridge driving the real libpagerip.so, found on the program's library path.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/PrivateTempDir.h"
#include "render/bridge/RenderBridge.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using render::bridge::RenderBridge;
using testsupport::ScratchDir;

// The renderer's codes (render/pagerip/pagerip.h), which the bridge passes on unchanged.
constexpr int PAGERIP_E_ARGUMENTS_CODE = -1;
constexpr int PAGERIP_E_OPEN_CODE = -2;
constexpr int PAGERIP_E_WRITE_CODE = -4;

// Fixture that gives each test its own scratch folder and its own loaded bridge. A failed
// assertion in SetUp keeps the test body from running, so the tests call the renderer without
// checking again that it was loaded.
class RealBridge : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.Path().empty());
        ASSERT_EQ(bridge.LoadRenderer(), 1) << bridge.LoadErrorDetail();
    }
    // Must stay declared before the bridge: members are built in declaration order and the
    // bridge's initialiser calls scratch.File. Destruction runs in reverse, so this object also
    // outlives the bridge.
    ScratchDir scratch;
    RenderBridge bridge{{}, scratch.File("tmp")};
};

TEST_F(RealBridge, RendersCollectsAndDeletesThePagesOfADocument) {
    const std::string document = scratch.File("Report.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(3)));
    // The resolutions differ so that mixing up the axes would show: swapped, the 2 x 1 inch page
    // would come out 400 by 150 pixels instead of 300 by 200.
    EXPECT_EQ(bridge.RenderDocument(document, "Report", 150, 200), 0);
    bridge.CollectPageFiles(bridge.pageFolder);
    // Fatal, because the loop below indexes pageFiles up to element 2.
    ASSERT_EQ(bridge.pageFiles.size(), 3u);
    for (int page = 1; page <= 3; ++page) {
        const std::string& file = bridge.pageFiles[size_t(page - 1)];
        EXPECT_EQ(file, bridge.pageFolder + "Report_00" + std::to_string(page) + ".bmp");
        testsupport::BmpImage image;
        ASSERT_TRUE(testsupport::ReadBmp(file, &image));
        EXPECT_EQ(image.width, 300);  // 2 x 1 inches at 150 x 200 dpi
        EXPECT_EQ(image.height, 200);
        // This point lies a quarter of the way across and down the 300 x 200 image and must have
        // the page's own colour; the next one, at three quarters, must be white paper. An image
        // stored upside down or mirrored would fail here.
        EXPECT_EQ(image.Pixel(75, 50), testsupport::StandardPageColour(page));
        EXPECT_EQ(image.Pixel(225, 150), 0xffffffu);
    }
    bridge.DeletePageFiles(bridge.pageFolder);
    EXPECT_TRUE(scratch.List("tmp").empty());
}

TEST_F(RealBridge, PercentInTheNameReachesTheFileNames) {
    // The page files are named through a printf-like template, so the name's own percent signs
    // have to be doubled. It goes in as "100%%_%%d_%03d.bmp" and comes out as "100%_%d_001.bmp";
    // undoubled, the "%d" would be read as a number field.
    const std::string document = scratch.File("100%_%d.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(2)));
    EXPECT_EQ(bridge.RenderDocument(document, "100%_%d", 72, 72), 0);
    EXPECT_EQ(scratch.List("tmp/mtmp"),
              (std::vector<std::string>{"100%_%d_001.bmp", "100%_%d_002.bmp"}));
}

TEST_F(RealBridge, ThousandPagesGetFourDigitsInPageOrder) {
    const std::string document = scratch.File("Long.xps");
    // Quarter-inch pages at 8 dpi: two by two pixels each.
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(1001, 24, 24)));
    EXPECT_EQ(bridge.RenderDocument(document, "Long", 8, 8), 0);
    bridge.CollectPageFiles(bridge.pageFolder);
    ASSERT_EQ(bridge.pageFiles.size(), 1001u);
    EXPECT_EQ(bridge.pageFiles[0], bridge.pageFolder + "Long_001.bmp");
    EXPECT_EQ(bridge.pageFiles[998], bridge.pageFolder + "Long_999.bmp");
    // %03d sets a minimum width, so page 1000 gets four digits. Plain string order would put
    // Long_1000 between Long_100 and Long_101; the list has to follow the page number, with page n
    // at index n - 1.
    EXPECT_EQ(bridge.pageFiles[999], bridge.pageFolder + "Long_1000.bmp");
    EXPECT_EQ(bridge.pageFiles[1000], bridge.pageFolder + "Long_1001.bmp");
    testsupport::BmpImage last;
    ASSERT_TRUE(testsupport::ReadBmp(bridge.pageFiles[999], &last));
    EXPECT_EQ(last.width, 2);
    EXPECT_EQ(last.Pixel(0, 0), testsupport::StandardPageColour(1000));
    bridge.DeletePageFiles(bridge.pageFolder);
    EXPECT_TRUE(scratch.List("tmp").empty());
}

// A long document rendered a few windows at a time, as the workers do: each window holds just
// its pages, numbered as in the document.
TEST_F(RealBridge, WindowsOfALongDocument) {
    const std::string document = scratch.File("Long.xps");
    constexpr int kPages = 3000;
    ASSERT_TRUE(
        testsupport::WriteXpsDocument(document, testsupport::StandardPages(kPages, 24, 24)));
    ASSERT_EQ(bridge.CountPages(document), kPages);
    const std::string folder = scratch.File("window");
    struct Window {
        int first;
        int last;
        std::vector<int> pages;
    };
    // The fourth window runs past the end, and its 2998 to 3005 must shrink to the three pages
    // that exist. The last one goes back to page 5, so windows need not be asked for in rising
    // order.
    const Window windows[] = {{1, 4, {1, 2, 3, 4}},
                              {255, 258, {255, 256, 257, 258}},
                              {1499, 1502, {1499, 1500, 1501, 1502}},
                              {2998, 3005, {2998, 2999, 3000}},
                              {5, 5, {5}}};
    for (const Window& window : windows) {
        SCOPED_TRACE(window.first);
        // The same folder is made anew on each pass. mkdir fails on an existing folder, so this
        // also checks that DeletePageFiles removed the folder itself and not just the pages in it.
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(bridge.RenderPages(document, folder, "Long", window.first, window.last, 8, 8), 0)
            << bridge.LastErrorText();
        bridge.CollectPageFiles(folder);
        ASSERT_EQ(bridge.pageFiles.size(), window.pages.size());
        for (size_t i = 0; i < window.pages.size(); ++i) {
            const int page = window.pages[i];
            char name[32];
            // Unlike pageFolder, this folder was passed without a trailing slash, so the expected
            // name supplies it.
            std::snprintf(name, sizeof name, "/Long_%03d.bmp", page);
            EXPECT_EQ(bridge.pageFiles[i], folder + name);
            testsupport::BmpImage image;
            ASSERT_TRUE(testsupport::ReadBmp(bridge.pageFiles[i], &image));
            // The colour is looked up by the page's number in the document, so a window that had
            // the right file names but started again from page 1 would fail.
            EXPECT_EQ(image.Pixel(0, 0), testsupport::StandardPageColour(page));
        }
        bridge.DeletePageFiles(folder);
    }
    // RenderPages does not create its target folder. The failure comes at the window's first page,
    // so the message names file 007 along with the system's reason.
    EXPECT_EQ(bridge.RenderPages(document, scratch.File("absent"), "Long", 7, 8, 8, 8),
              PAGERIP_E_WRITE_CODE);
    EXPECT_EQ(bridge.LastErrorText(), "cannot write " + scratch.File("absent/Long_007.bmp") +
                                          ": No such file or directory");
    // A window that starts after the last page, here 3001 to 3004, is an error and is not cut down
    // to nothing. The folder is already deleted by now, yet the code is the one for arguments, not
    // for writing.
    EXPECT_EQ(bridge.RenderPages(document, folder, "Long", kPages + 1, kPages + 4, 8, 8),
              PAGERIP_E_ARGUMENTS_CODE);
    // CountPages returns the negative code in place of a count, so callers must test the sign
    // before using the result.
    EXPECT_EQ(bridge.CountPages(scratch.File("absent.xps")), PAGERIP_E_OPEN_CODE);
    EXPECT_NE(bridge.LastErrorText().find("absent.xps"), std::string::npos);
}

TEST_F(RealBridge, UnreadableDocumentLeavesNoPages) {
    EXPECT_LT(bridge.RenderDocument(scratch.File("absent.xps"), "absent", 72, 72), 0);
    bridge.CollectPageFiles(bridge.pageFolder);
    EXPECT_TRUE(bridge.pageFiles.empty());
}

TEST(RealBridgeDefaultFolder, PagesGoToThePrivateTemporaryFolder) {
    ScratchDir scratch;
    ASSERT_EQ(setenv("TMPDIR", scratch.Path().c_str(), 1), 0);
    std::string folder;
    {
        platform::PrivateTempDir owned;
        ASSERT_FALSE(owned.Path().empty());
        // The bridge is told no folder, yet its pages must land in the one that `owned` made.
        // Being declared later, the bridge is destroyed first, while that folder still exists.
        RenderBridge bridge;
        ASSERT_EQ(bridge.LoadRenderer(), 1) << bridge.LoadErrorDetail();
        const std::string document = scratch.File("Doc.xps");
        ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(1)));
        EXPECT_EQ(bridge.RenderDocument(document, "Doc", 72, 72), 0);
        EXPECT_EQ(bridge.pageFolder, owned.Path() + "mtmp/");
        struct stat info {};
        ASSERT_EQ(::stat(owned.Path().c_str(), &info), 0);
        // The mask keeps the permission bits and drops the file type. 0700 means that just the
        // owner may list, enter or change the folder.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        bridge.CollectPageFiles(bridge.pageFolder);
        EXPECT_EQ(bridge.pageFiles, (std::vector<std::string>{owned.Path() + "mtmp/Doc_001.bmp"}));
        // Copied out because `owned` is destroyed at the end of this block, and the path is needed
        // to check that the folder went with it.
        folder = owned.Path();
    }
    // The folder goes with its owner, pages and all.
    struct stat gone {};
    EXPECT_NE(::stat(folder.c_str(), &gone), 0);
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"Doc.xps"}));
    // The scratch folder is deleted when the test returns, so the variable must not go on naming
    // it for later tests in this process.
    unsetenv("TMPDIR");
}

}  // namespace
