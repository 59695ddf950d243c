// libpagerip.so rendering a document in windows of pages through one instance: page ranges,
// page counts, the last-error texts, and a kept document that follows its file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "render/pagerip/pagerip.h"
#include "tests/render/pagerip/PageRipInstance.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using testsupport::ScratchDir;

using pageriptest::Instance;

// The colour in the top-left corner of a page file, or 1 when it cannot be read.
testsupport::Rgb CornerColour(const std::string& path) {
    testsupport::BmpImage image;
    // An unreadable page file gives 1 instead of ending the test, so the caller's comparison with
    // the page's expected colour reports it.
    return testsupport::ReadBmp(path, &image) ? image.Pixel(1, 1) : 1;
}

// Each row renders a window of the same five-page document through one instance, so the switches
// of one run must not reach the next. After the row with -dFirstPage=4, the row with only
// -dLastPage=2 expects pages 1 and 2; a first page left over from before would make it the refused
// range 4 to 2.
TEST(PageWindows, RangesPickThePagesAndKeepTheirNumbers) {
    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(5)));
    struct Case {
        std::vector<std::string> switches;
        int code;
        // Page numbers in the document, not positions in the window; empty where the range is
        // refused.
        std::vector<int> pages;
    };
    // A last page past the end is cut to the document, so 3 to 99 gives 3, 4 and 5, but a first
    // page past the end is refused, as is a first page after the last. The order of the two
    // switches does not matter. A value must be a plain positive number: zero, a sign, a trailing
    // letter, nothing at all, or a number too large for 32 bits is refused.
    const Case cases[] = {
        {{}, PAGERIP_OK, {1, 2, 3, 4, 5}},
        {{"-dFirstPage=2", "-dLastPage=4"}, PAGERIP_OK, {2, 3, 4}},
        {{"-dFirstPage=4"}, PAGERIP_OK, {4, 5}},
        {{"-dLastPage=2"}, PAGERIP_OK, {1, 2}},
        {{"-dFirstPage=5", "-dLastPage=5"}, PAGERIP_OK, {5}},
        {{"-dFirstPage=3", "-dLastPage=99"}, PAGERIP_OK, {3, 4, 5}},
        {{"-dLastPage=3", "-dFirstPage=3"}, PAGERIP_OK, {3}},
        {{"-dFirstPage=6"}, PAGERIP_E_ARGUMENTS, {}},
        {{"-dFirstPage=6", "-dLastPage=9"}, PAGERIP_E_ARGUMENTS, {}},
        {{"-dFirstPage=4", "-dLastPage=3"}, PAGERIP_E_ARGUMENTS, {}},
        {{"-dFirstPage=0"}, PAGERIP_E_ARGUMENTS, {}},
        {{"-dLastPage=0"}, PAGERIP_E_ARGUMENTS, {}},
        {{"-dFirstPage=-1"}, PAGERIP_E_ARGUMENTS, {}},
        {{"-dFirstPage=+2"}, PAGERIP_E_ARGUMENTS, {}},
        {{"-dFirstPage=2x"}, PAGERIP_E_ARGUMENTS, {}},
        {{"-dFirstPage="}, PAGERIP_E_ARGUMENTS, {}},
        {{"-dLastPage=99999999999"}, PAGERIP_E_ARGUMENTS, {}},
    };
    Instance instance("-r24");
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.switches));
        // A folder for each run, so that the listing below holds the files of this run alone.
        const std::string folder = "run" + std::to_string(++run);
        ASSERT_EQ(::mkdir(scratch.File(folder).c_str(), 0700), 0);
        EXPECT_EQ(instance.Render(document, scratch.File(folder + "/p_%03d.bmp"), c.switches),
                  c.code);
        std::vector<std::string> expected;
        for (const int page : c.pages) {
            // Matches %03d for one-digit pages only, which five pages allow. With -dFirstPage=4
            // the first file is p_004.bmp, not p_001.bmp.
            expected.push_back("p_00" + std::to_string(page) + ".bmp");
            // The file carries the page its number names.
            EXPECT_EQ(CornerColour(scratch.File(folder + "/" + expected.back())),
                      testsupport::StandardPageColour(page));
        }
        // The whole folder is compared, so an extra page fails the test too, and a refused range
        // must leave the folder empty.
        EXPECT_EQ(scratch.List(folder), expected);
        EXPECT_EQ(instance.Error().empty(), c.code == PAGERIP_OK) << instance.Error();
    }
}

TEST(PageWindows, CountsThePagesOfGoodDocumentsOnly) {
    ScratchDir scratch;
    ASSERT_TRUE(
        testsupport::WriteXpsDocument(scratch.File("three.xps"), testsupport::StandardPages(3)));
    ASSERT_TRUE(
        testsupport::WriteXpsDocument(scratch.File("one.xps"), testsupport::StandardPages(1)));
    // The unnamed stream is closed at the end of the statement, so the empty file is complete
    // before it is counted.
    std::ofstream(scratch.File("empty.xps"));
    std::ofstream(scratch.File("text.xps")) << "this is not a package";
    // A readable zip without the parts of an XPS document; the next one has those parts but no
    // pages. Both count as documents that cannot be opened, so a caller does not get a count of 0.
    testsupport::WriteZip(scratch.File("foreign.xps"), {{"hello.txt", "hello"}});
    testsupport::WriteZip(scratch.File("nopages.xps"), testsupport::XpsPackageEntries({}));
    struct Case {
        std::string name;
        int count;
    };
    // The good document comes first and again last, to show that the failures between them do not
    // spoil the instance.
    const Case cases[] = {{"three.xps", 3},
                          {"one.xps", 1},
                          {"empty.xps", PAGERIP_E_OPEN},
                          {"text.xps", PAGERIP_E_OPEN},
                          {"foreign.xps", PAGERIP_E_OPEN},
                          {"nopages.xps", PAGERIP_E_OPEN},
                          {"absent.xps", PAGERIP_E_OPEN},
                          {"", PAGERIP_E_OPEN},
                          {"three.xps", 3}};
    Instance instance("-r24");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(instance.Count(scratch.File(c.name).c_str()), c.count);
        // Tells success by a count above zero, which relies on the error codes not being positive.
        EXPECT_EQ(instance.Error().empty(), c.count > 0) << instance.Error();
    }
    // A null or empty path is an argument error, unlike a path that is given but cannot be opened.
    EXPECT_EQ(instance.Count(nullptr), PAGERIP_E_ARGUMENTS);
    EXPECT_EQ(instance.Count(""), PAGERIP_E_ARGUMENTS);
    EXPECT_EQ(PageRip_CountPages(nullptr, scratch.File("three.xps").c_str()), PAGERIP_E_INSTANCE);
    // Without an instance there is no text of its own to return, yet the call accepts null and
    // gives something other than an empty string.
    EXPECT_STRNE(PageRip_GetLastError(nullptr), "");
}

TEST(PageWindows, LastErrorSaysWhatWentWrongOnOneLine) {
    ScratchDir scratch;
    const std::string good = scratch.File("good.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(good, testsupport::StandardPages(3)));
    std::ofstream(scratch.File("empty.xps"));
    std::ofstream(scratch.File("text.xps")) << "this is not a package";
    std::vector<testsupport::ZipEntry> missingPage =
        testsupport::XpsPackageEntries(testsupport::StandardPages(3));
    // Counted from the end: the last entry is page 3, the one before it page 2. The rest of the
    // package still names page 2, so the document opens and the failure comes only in rendering.
    // This and the erasure below depend on the order in which XpsPackageEntries lists the parts.
    missingPage.erase(missingPage.end() - 2);  // the part of page 2
    ASSERT_TRUE(testsupport::WriteZip(scratch.File("missing.xps"), missingPage));
    std::vector<testsupport::ZipEntry> noSequence =
        testsupport::XpsPackageEntries(testsupport::StandardPages(1));
    noSequence.erase(noSequence.begin() + 2);  // FixedDocumentSequence.fdseq
    ASSERT_TRUE(testsupport::WriteZip(scratch.File("nosequence.xps"), noSequence));
    // A plain file where a row below wants a folder, which makes the system answer "Not a
    // directory".
    std::ofstream(scratch.File("file")) << "in the way";

    const std::string pages = scratch.File("p_%03d.bmp");
    struct Case {
        std::string document;
        std::string outputTemplate;
        std::vector<std::string> switches;
        int code;
        std::vector<std::string> parts;  // the text holds each of these, the first at its start
    };
    // The write errors name the first file of the window: p_001.bmp without switches, p_003.bmp
    // with -dFirstPage=3. The last row is refused because its template has no place for a page
    // number.
    const Case cases[] = {
        {scratch.File("text.xps"), pages, {}, PAGERIP_E_OPEN, {"not an XPS package: "}},
        {scratch.File("empty.xps"), pages, {}, PAGERIP_E_OPEN, {"not an XPS package: "}},
        {scratch.File("nosequence.xps"), pages, {}, PAGERIP_E_OPEN, {"the document has no pages"}},
        {scratch.File("absent.xps"),
         pages,
         {},
         PAGERIP_E_OPEN,
         {"cannot open " + scratch.File("absent.xps"), "No such file or directory"}},
        {scratch.File("missing.xps"),
         pages,
         {},
         PAGERIP_E_RENDER,
         {"page 2 could not be rendered: ", "Pages/2.fpage"}},
        {good,
         scratch.File("absent/p_%03d.bmp"),
         {},
         PAGERIP_E_WRITE,
         {"cannot write " + scratch.File("absent/p_001.bmp") + ": No such file or directory"}},
        {good,
         scratch.File("file/p_%03d.bmp"),
         {"-dFirstPage=3"},
         PAGERIP_E_WRITE,
         {"cannot write " + scratch.File("file/p_003.bmp") + ": Not a directory"}},
        {good,
         pages,
         {"-dFirstPage=7"},
         PAGERIP_E_ARGUMENTS,
         {"bad arguments: ", "first page 7", "last page 3"}},
        {good, pages, {"-dSTRANGE"}, PAGERIP_E_ARGUMENTS, {"bad arguments: ", "-dSTRANGE"}},
        {good, scratch.File("p.bmp"), {}, PAGERIP_E_ARGUMENTS, {"bad arguments: ", "p.bmp"}},
    };
    Instance instance("-r24");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document + " " + ::testing::PrintToString(c.switches));
        EXPECT_EQ(instance.Render(c.document, c.outputTemplate, c.switches), c.code);
        // Copied before the successful render below, which clears the instance's text.
        const std::string text = instance.Error();
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the text.
        EXPECT_EQ(text.rfind(c.parts.front(), 0), 0u) << text;
        for (const std::string& part : c.parts) {
            EXPECT_NE(text.find(part), std::string::npos) << text;
        }
        // A success clears the text again.
        ASSERT_EQ(instance.Render(good, scratch.File("ok_%d.bmp"), {"-dLastPage=1"}), PAGERIP_OK);
        EXPECT_EQ(instance.Error(), "");
    }
}

TEST(PageWindows, UnwritableFolderIsNamedInTheText) {
    // Permission bits do not stop the superuser, so the write below would succeed and the test
    // would fail for no fault of the library.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser writes anywhere";
    }
    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(2)));
    const std::string folder = scratch.File("locked");
    // The owner may list and enter the folder but not create files in it, so the listing at the
    // end still works.
    ASSERT_EQ(::mkdir(folder.c_str(), 0500), 0);
    Instance instance("-r24");
    // Page 2 is the only one in this window, so the text must name p_002.bmp.
    EXPECT_EQ(instance.Render(document, folder + "/p_%03d.bmp", {"-dFirstPage=2"}),
              PAGERIP_E_WRITE);
    EXPECT_EQ(instance.Error(), "cannot write " + folder + "/p_002.bmp: Permission denied");
    EXPECT_TRUE(scratch.List("locked").empty());
}

// The kept document follows its file: a document rewritten between two windows is read
// again, and PageRip_Exit lets go of it.
TEST(PageWindows, ARewrittenDocumentIsReadAgain) {
    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(4)));
    Instance instance("-r24");
    ASSERT_EQ(instance.Count(document.c_str()), 4);
    // By now the instance has both counted and rendered the four-page document, so there is
    // something old it could wrongly go on using.
    ASSERT_EQ(instance.Render(document, scratch.File("a_%d.bmp"), {"-dLastPage=2"}), PAGERIP_OK);

    // Six pages now, in a new order of colours: page k carries colour k + 1.
    std::vector<testsupport::TestPage> shifted = testsupport::StandardPages(7);
    shifted.erase(shifted.begin());
    // Same path, new content. The next call is Render and not Count, so rendering has to notice
    // the change by itself.
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, shifted));
    // Without a last page the window runs to the end of the document as it is now: pages 3 to 6.
    // The old document would have ended it at page 4.
    EXPECT_EQ(instance.Render(document, scratch.File("b_%d.bmp"), {"-dFirstPage=3"}), PAGERIP_OK);
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"a_1.bmp", "a_2.bmp", "b_3.bmp", "b_4.bmp",
                                                        "b_5.bmp", "b_6.bmp", "doc.xps"}));
    // Page 3 had colour 3 before the rewrite and has colour 4 after it, so the picture itself
    // shows which content was read.
    EXPECT_EQ(CornerColour(scratch.File("b_3.bmp")), testsupport::StandardPageColour(4));
    EXPECT_EQ(instance.Count(document.c_str()), 6);

    EXPECT_EQ(PageRip_Exit(instance.Handle()), PAGERIP_OK);
    ASSERT_EQ(::unlink(document.c_str()), 0);
    // The handle still takes calls after PageRip_Exit, and the answer is about the document, not
    // the instance. A document still kept from before could have been counted as 6 pages even
    // though its file is gone.
    EXPECT_EQ(instance.Count(document.c_str()), PAGERIP_E_OPEN);
}

}  // namespace
