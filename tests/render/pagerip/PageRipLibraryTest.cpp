// libpagerip.so through its entry points: real renders of documents built here, bad calls,
// bad documents and pages too large to hold.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/render/pagerip/PageRipRunner.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using pageriptest::Render;
using testsupport::ScratchDir;

// A program that picks entry points by index depends on this order, so each slot is compared with
// the address of the function it must hold. Moving one entry would send such a caller to the wrong
// function.
TEST(PageRipLibrary, OrdinalTableNamesTheEightEntryPoints) {
    // Asserted, not just expected: slots 0 to 7 are read below, which would run past the end of a
    // shorter table.
    ASSERT_EQ(pagerip_ordinal_count, 8);
    EXPECT_EQ(pagerip_ordinals[0], reinterpret_cast<const void*>(&PageRip_NewInstance));
    EXPECT_EQ(pagerip_ordinals[1], reinterpret_cast<const void*>(&PageRip_InitWithArgs));
    EXPECT_EQ(pagerip_ordinals[2], reinterpret_cast<const void*>(&PageRip_Exit));
    EXPECT_EQ(pagerip_ordinals[3], reinterpret_cast<const void*>(&PageRip_DeleteInstance));
    EXPECT_EQ(pagerip_ordinals[4], reinterpret_cast<const void*>(&PageRip_CountPages));
    EXPECT_EQ(pagerip_ordinals[5], reinterpret_cast<const void*>(&PageRip_GetLastError));
    EXPECT_EQ(pagerip_ordinals[6], reinterpret_cast<const void*>(&PageRip_GetWarnings));
    EXPECT_EQ(pagerip_ordinals[7], reinterpret_cast<const void*>(&PageRip_WritePdf));
}

TEST(PageRipLibrary, RendersEachPageAtTheRequestedResolution) {
    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(3)));
    // The sizes are the page's inches times the dpi of each axis, so -r300x600 gives 2 x 300 = 600
    // by 1 x 600 = 600 pixels. The densities are pixels per metre, dpi / 0.0254 rounded: 72 gives
    // 2834.6, stored as 2835, and 150 gives 5905.5, stored as 5906.
    struct Case {
        const char* resolution;
        int width;
        int height;
        int32_t xPpm;
        int32_t yPpm;
    };
    // The pages are 2 x 1 inches.
    const Case cases[] = {{"-r72", 144, 72, 2835, 2835},
                          {"-r150", 300, 150, 5906, 5906},
                          {"-r300x600", 600, 600, 11811, 23622},
                          {"-r72x600", 144, 600, 2835, 23622}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        // Skipping the two characters of "-r" leaves the resolution as a folder name, such as
        // "300x600/". The page names are the same in each case, so a folder per case keeps the
        // listings apart.
        const std::string folder = scratch.File(std::string(c.resolution + 2) + "/");
        // Made here because the renderer does not create a missing folder; it answers
        // PAGERIP_E_WRITE, as UnwritableOutputIsAnErrorCode shows.
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(Render(document, folder + "doc_%03d.bmp", c.resolution), PAGERIP_OK);
        EXPECT_EQ(scratch.List(c.resolution + 2),
                  (std::vector<std::string>{"doc_001.bmp", "doc_002.bmp", "doc_003.bmp"}));
        for (int page = 1; page <= 3; ++page) {
            testsupport::BmpImage image;
            std::string error;
            // The fixed "doc_00" matches %03d only while page numbers have one digit.
            ASSERT_TRUE(testsupport::ReadBmp(folder + "doc_00" + std::to_string(page) + ".bmp",
                                             &image, &error))
                << error;
            EXPECT_EQ(image.bpp, 24);
            EXPECT_EQ(image.headerSize, 40u);
            EXPECT_FALSE(image.topDown);
            EXPECT_EQ(image.width, c.width);
            EXPECT_EQ(image.height, c.height);
            EXPECT_EQ(image.xPelsPerMeter, c.xPpm);
            EXPECT_EQ(image.yPelsPerMeter, c.yPpm);
            // The page's rectangle fills the top-left quarter; the rest is white.
            const testsupport::Rgb colour = testsupport::StandardPageColour(page);
            // The points keep clear of the rectangle's border, where a pixel could be a blend. At
            // -r72 the quarter ends at x = 72 and y = 36, so (70, 34) must be coloured while (73,
            // 1) and (1, 37) must be white.
            EXPECT_EQ(image.Pixel(1, 1), colour);
            EXPECT_EQ(image.Pixel(c.width / 2 - 2, c.height / 2 - 2), colour);
            EXPECT_EQ(image.Pixel(c.width / 2 + 1, 1), 0xffffffu);
            EXPECT_EQ(image.Pixel(1, c.height / 2 + 1), 0xffffffu);
            EXPECT_EQ(image.Pixel(c.width - 1, c.height - 1), 0xffffffu);
        }
    }
}

TEST(PageRipLibrary, EdgesAreAntiAliased) {
    ScratchDir scratch;
    const std::string document = scratch.File("edge.xps");
    // A black rectangle whose right edge ends half way through pixel column 10 at 96 dpi.
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, {{96, 96, {{0, 0, 10.5, 96, 0x000000}}}}));
    ASSERT_EQ(Render(document, scratch.File("e%d.bmp"), "-r96"), PAGERIP_OK);
    testsupport::BmpImage image;
    ASSERT_TRUE(testsupport::ReadBmp(scratch.File("e1.bmp"), &image));
    EXPECT_EQ(image.Pixel(9, 40), 0x000000u);
    // One byte is enough, as black blended with white gives three equal channels.
    const int edge = int(image.Pixel(10, 40) & 0xff);
    // Half the pixel is black on white, so a value near 128 is due. The wide window allows for the
    // rasteriser's rounding, while a hard edge, 0 or 255, fails it.
    EXPECT_GT(edge, 64);
    EXPECT_LT(edge, 192);
    EXPECT_EQ(image.Pixel(11, 40), 0xffffffu);
}

TEST(PageRipLibrary, BadCallsAndArgumentsAreRefused) {
    EXPECT_EQ(PageRip_NewInstance(nullptr, nullptr), PAGERIP_E_ARGUMENTS);
    // The missing instance decides the code although the vector is null too; the same vector on a
    // live instance gives PAGERIP_E_ARGUMENTS below.
    EXPECT_EQ(PageRip_InitWithArgs(nullptr, 0, nullptr), PAGERIP_E_INSTANCE);
    EXPECT_EQ(PageRip_Exit(nullptr), PAGERIP_E_INSTANCE);
    // There is no result to compare; the test is that the call returns at all.
    PageRip_DeleteInstance(nullptr);

    void* instance = nullptr;
    ASSERT_EQ(PageRip_NewInstance(&instance, nullptr), PAGERIP_OK);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(PageRip_InitWithArgs(instance, 0, nullptr), PAGERIP_E_ARGUMENTS);
    char name[] = "pagerip";
    // The count passed is 2, so the null at index 1 lies inside the counted arguments. The one at
    // index 2 is the usual terminator.
    char* withNull[] = {name, nullptr, nullptr};
    EXPECT_EQ(PageRip_InitWithArgs(instance, 2, withNull), PAGERIP_E_ARGUMENTS);
    PageRip_Exit(instance);
    PageRip_DeleteInstance(instance);

    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(1)));
    const std::string out = "-sOutputFile=" + scratch.File("p_%03d.bmp");
    // Each vector has one thing wrong: the device, an unknown switch, an output name without a
    // page conversion, one with two, and a zero resolution. The name without a conversion is
    // refused even though the document has a single page.
    const std::vector<std::vector<std::string>> refused = {
        {"pagerip", "-sDEVICE=png16m", out, document},
        {"pagerip", "-sDEVICE=bmp16m", out, "-dUNKNOWN", document},
        {"pagerip", "-sDEVICE=bmp16m", "-sOutputFile=" + scratch.File("same.bmp"), document},
        {"pagerip", "-sDEVICE=bmp16m", "-sOutputFile=" + scratch.File("p%d_%d.bmp"), document},
        {"pagerip", "-sDEVICE=bmp16m", out, "-r0", document},
    };
    for (const auto& arguments : refused) {
        // RunPageRip makes a new instance for each vector, so one refusal cannot influence the
        // next.
        EXPECT_EQ(pageriptest::RunPageRip(arguments), PAGERIP_E_ARGUMENTS)
            << ::testing::PrintToString(arguments);
    }
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"doc.xps"}));
}

TEST(PageRipLibrary, UnreadableDocumentsWriteNothing) {
    ScratchDir scratch;
    // The temporary stream creates the file and closes it at the end of the statement, so it is
    // complete before the renderer opens it.
    std::ofstream(scratch.File("empty.xps"));
    std::ofstream(scratch.File("text.xps")) << "this is not a package";
    testsupport::WriteZip(scratch.File("foreign.xps"), {{"hello.txt", "hello"}});
    // A package built for an empty list of pages, unlike the foreign archive above, which is a zip
    // file but holds no XPS parts.
    std::vector<testsupport::ZipEntry> noPages = testsupport::XpsPackageEntries({});
    testsupport::WriteZip(scratch.File("nopages.xps"), noPages);
    std::vector<testsupport::ZipEntry> brokenPage =
        testsupport::XpsPackageEntries(testsupport::StandardPages(1));
    // Page parts come last among the entries, so back() is the one page here.
    brokenPage.back().data = "<FixedPage Width=\"96\" Height=";  // cut short
    testsupport::WriteZip(scratch.File("brokenpage.xps"), brokenPage);
    // Taken once the inputs are in place, so a later difference is something a run left behind, a
    // temporary file included.
    const std::vector<std::string> before = scratch.List();

    for (const char* name :
         {"absent.xps", "empty.xps", "text.xps", "foreign.xps", "nopages.xps", "brokenpage.xps"}) {
        SCOPED_TRACE(name);
        // Only the sign is checked, so the exact failure code may differ between these kinds of
        // damage.
        EXPECT_LT(Render(scratch.File(name), scratch.File("out_%03d.bmp")), 0);
        EXPECT_EQ(scratch.List(), before);
    }
    EXPECT_EQ(Render(scratch.Path(), scratch.File("out_%03d.bmp")), PAGERIP_E_OPEN);
}

TEST(PageRipLibrary, OversizedPageStopsTheRunKeepingEarlierPages) {
    ScratchDir scratch;
    const std::string document = scratch.File("big.xps");
    std::vector<testsupport::TestPage> pages = testsupport::StandardPages(3);
    // Index 1 is page 2, with an ordinary page on either side. At three bytes a pixel it would
    // take 14400 x 14400 x 3 = 622,080,000 bytes.
    pages[1].width = 96 * 200;  // 200 x 200 inches: 14400 x 14400 pixels at 72 dpi
    pages[1].height = 96 * 200;
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, pages));
    // Sits under the name page 2 would get, to show that a refused page neither truncates nor
    // replaces what is there.
    std::ofstream(scratch.File("big_002.bmp")) << "older file";

    EXPECT_EQ(Render(document, scratch.File("big_%03d.bmp")), PAGERIP_E_TOO_LARGE);
    // There is no big_003.bmp: the run ends at the refused page, although page 3 has an ordinary
    // size.
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"big.xps", "big_001.bmp", "big_002.bmp"}));
    std::ifstream older(scratch.File("big_002.bmp"));
    std::string text;
    std::getline(older, text);
    EXPECT_EQ(text, "older file");
    testsupport::BmpImage first;
    EXPECT_TRUE(testsupport::ReadBmp(scratch.File("big_001.bmp"), &first));
}

TEST(PageRipLibrary, BrokenLaterPageKeepsTheEarlierOnes) {
    ScratchDir scratch;
    std::vector<testsupport::ZipEntry> entries =
        testsupport::XpsPackageEntries(testsupport::StandardPages(3));
    // The three page parts close the list in page order, so size() - 2 is the second page.
    entries[entries.size() - 2].data = "<FixedPage Width=\"96\" Hei";  // page 2 cut short
    ASSERT_TRUE(testsupport::WriteZip(scratch.File("doc.xps"), entries));
    EXPECT_LT(Render(scratch.File("doc.xps"), scratch.File("doc_%03d.bmp")), 0);
    // The cut page leaves no partial or temporary file, and the intact page 3 gets no file either.
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"doc.xps", "doc_001.bmp"}));
    testsupport::BmpImage first;
    ASSERT_TRUE(testsupport::ReadBmp(scratch.File("doc_001.bmp"), &first));
    EXPECT_EQ(first.Pixel(1, 1), testsupport::StandardPageColour(1));
}

TEST(PageRipLibrary, UnwritableOutputIsAnErrorCode) {
    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(2)));
    EXPECT_EQ(Render(document, scratch.File("absent/p_%03d.bmp")), PAGERIP_E_WRITE);
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"doc.xps"}));
}

TEST(PageRipLibrary, InstancesRunOneAfterAnother) {
    ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, testsupport::StandardPages(2)));
    void* instance = nullptr;
    ASSERT_EQ(PageRip_NewInstance(&instance, nullptr), PAGERIP_OK);
    for (const char* name : {"a_%d.bmp", "b_%d.bmp"}) {
        // The pointers in argv lead into these strings, so the vector must stay alive and
        // unchanged until the call returns.
        std::vector<std::string> arguments = {"pagerip", "-sDEVICE=bmp16m",
                                              "-sOutputFile=" + scratch.File(name), document};
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        // The terminator is not counted: the call is told 4 arguments while argv holds 5 entries.
        argv.push_back(nullptr);
        EXPECT_EQ(PageRip_InitWithArgs(instance, int(arguments.size()), argv.data()), PAGERIP_OK);
    }
    // One Exit after both runs is enough; the second run starts on the same instance without one
    // in between.
    EXPECT_EQ(PageRip_Exit(instance), PAGERIP_OK);
    PageRip_DeleteInstance(instance);
    EXPECT_EQ(scratch.List(),
              (std::vector<std::string>{"a_1.bmp", "a_2.bmp", "b_1.bmp", "b_2.bmp", "doc.xps"}));
}

}  // namespace
