// The renderer's inner parts: output-name templates, the argument vector, banded output.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "render/pagerip/Arguments.h"
#include "render/pagerip/BmpBandFile.h"
#include "render/pagerip/DocumentRenderer.h"
#include "render/pagerip/MemoryBudget.h"
#include "render/pagerip/MuPdfPages.h"
#include "render/pagerip/OutputTemplate.h"
#include "render/pagerip/pagerip.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using render::pagerip::OutputTemplate;

TEST(OutputTemplate, ExpandsTheOneConversion) {
    struct Case {
        const char* text;
        int page;
        const char* expected;
    };
    // The width is a minimum, so page 1000 keeps its four digits under %03d. A doubled percent
    // sign is consumed as a pair first, which is why "%%d_%d" gives a literal "%d" and then the
    // page. "%5d" has no leading zero and stays as text, leaving "%d" as the single conversion.
    const Case cases[] = {
        {"/t/Report_%03d.bmp", 7, "/t/Report_007.bmp"},
        {"/t/Report_%03d.bmp", 1000, "/t/Report_1000.bmp"},
        {"page%d", 12, "page12"},
        {"p%05d.bmp", 42, "p00042.bmp"},
        {"100%%_%03d", 1, "100%_001"},
        {"%%d_%d", 3, "%d_3"},
        {"%s%x%n_%d%", 2, "%s%x%n_2%"},  // nothing else is interpreted
        {"%5d_%d", 9, "%5d_9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OutputTemplate names;
        ASSERT_TRUE(names.Parse(c.text));
        EXPECT_EQ(names.Expand(c.page), c.expected);
    }
}

TEST(OutputTemplate, RefusesNoneOrSeveralConversions) {
    // An escaped percent sign does not count as a conversion, so "100%%.bmp" has none. "%0999d" is
    // refused although "%05d" is accepted, so a zero-padded width is not taken at every size.
    for (const char* text : {"", "plain.bmp", "100%%.bmp", "%d_%d", "a%03d%d", "%0999d"}) {
        SCOPED_TRACE(text);
        OutputTemplate names;
        EXPECT_FALSE(names.Parse(text));
    }
}

// Takes the vector by value so that tests can pass a braced list. No null terminator is added, so
// the parser has to keep to the count. Only the code is returned; the parsed values are left in
// `request`.
int Parse(std::vector<const char*> argv, render::pagerip::RenderRequest* request) {
    return render::pagerip::ParseArguments(int(argv.size()), argv.data(), request).code();
}

TEST(Arguments, ReadsTheUsualVector) {
    render::pagerip::RenderRequest request;
    ASSERT_EQ(Parse({"pagerip", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=bmp16m",
                     "-sOutputFile=/t/a_%03d.bmp", "-r150x200", "/d/a.xps"},
                    &request),
              PAGERIP_OK);
    EXPECT_EQ(request.outputTemplate, "/t/a_%03d.bmp");
    EXPECT_EQ(request.documentPath, "/d/a.xps");
    // The number before the x is the horizontal resolution and the one after it the vertical. They
    // differ here so that a swap would show.
    EXPECT_EQ(request.xDpi, 150);
    EXPECT_EQ(request.yDpi, 200);

    // A new request for each vector, so that values from the previous parse cannot satisfy the
    // checks.
    render::pagerip::RenderRequest single;
    ASSERT_EQ(Parse({"x", "-sDEVICE=bmp16m", "-sOutputFile=o%d", "-r96", "d.xps"}, &single),
              PAGERIP_OK);
    // A single number sets both axes.
    EXPECT_EQ(single.xDpi, 96);
    EXPECT_EQ(single.yDpi, 96);

    render::pagerip::RenderRequest defaults;
    ASSERT_EQ(Parse({"x", "-sDEVICE=bmp16m", "-sOutputFile=o%d", "d.xps"}, &defaults), PAGERIP_OK);
    EXPECT_EQ(defaults.xDpi, 72);
}

TEST(Arguments, RefusesWhatItDoesNotKnow) {
    // Each vector breaks one rule, so a failure points to its cause. A strtod-style reader would
    // accept "1e9", "nan" and "-72" as numbers, so reading a number is not enough to accept a
    // resolution. Order counts as well: the document must come last, and a switch after it is
    // refused even if valid in itself.
    const std::vector<std::vector<const char*>> vectors = {
        {"x", "-sDEVICE=png16m", "-sOutputFile=o%d", "d.xps"},
        {"x", "-sDEVICE=bmp16m", "-sOutputFile=o%d", "-dFANCY", "d.xps"},
        {"x", "-sDEVICE=bmp16m", "-sOutputFile=o%d", "-r0", "d.xps"},
        {"x", "-sDEVICE=bmp16m", "-sOutputFile=o%d", "-r-72", "d.xps"},
        {"x", "-sDEVICE=bmp16m", "-sOutputFile=o%d", "-r72x", "d.xps"},
        {"x", "-sDEVICE=bmp16m", "-sOutputFile=o%d", "-rabc", "d.xps"},
        {"x", "-sDEVICE=bmp16m", "-sOutputFile=o%d", "-r1e9", "d.xps"},
        {"x", "-sDEVICE=bmp16m", "-sOutputFile=o%d", "-rnan", "d.xps"},
        {"x", "-sDEVICE=bmp16m", "-sOutputFile=", "d.xps"},
        {"x", "-sDEVICE=bmp16m", "-sOutputFile=o%d"},
        {"x", "-sOutputFile=o%d", "d.xps"},
        {"x", "-sDEVICE=bmp16m", "-sOutputFile=o%d", "d.xps", "e.xps"},
        {"x", "-sDEVICE=bmp16m", "d.xps", "-sOutputFile=o%d"},
        {"x"},
    };
    for (const auto& argv : vectors) {
        render::pagerip::RenderRequest request;
        EXPECT_EQ(Parse(argv, &request), PAGERIP_E_ARGUMENTS) << ::testing::PrintToString(argv);
    }
}

// Drawing a page in many thin bands gives the same file as drawing it whole.
TEST(BandedRendering, ThinBandsMatchOneBand) {
    testsupport::ScratchDir scratch;
    const std::string document = scratch.File("doc.xps");
    // Rectangles crossing band borders, with an odd width so rows carry padding.
    testsupport::TestPage page{203, 101, {}};
    page.rects = {{10.5, 3.25, 150, 40, 0xff0000},
                  {0, 50, 203, 1.5, 0x0000ff},
                  {100, 20, 30.3, 80, 0x00ff00}};
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, {page, page}));

    // Declared before the context and so destroyed after it; the context is given this budget's
    // address and has to be dropped first.
    render::pagerip::MemoryBudget budget;
    fz_context* ctx = render::pagerip::mu::NewContext(&budget);
    ASSERT_NE(ctx, nullptr);
    render::pagerip::RenderRequest request;
    request.documentPath = document;
    // Neither 97 nor 113 is a multiple of 96, so rectangle edges fall inside pixels. A band that
    // placed its rows slightly off would then change the blended edge pixels.
    request.xDpi = 97;
    request.yDpi = 113;
    OutputTemplate whole;
    OutputTemplate banded;
    ASSERT_TRUE(whole.Parse(scratch.File("whole_%d.bmp")));
    ASSERT_TRUE(banded.Parse(scratch.File("banded_%d.bmp")));
    EXPECT_EQ(render::pagerip::RenderDocument(ctx, request, whole).code(), PAGERIP_OK);
    // 7 rows of 206 pixels at most per band; the last band is short.
    EXPECT_EQ(render::pagerip::RenderDocument(ctx, request, banded, 7 * 206 * 3).code(),
              PAGERIP_OK);
    // One byte is less than the 618 of a row, yet the run must succeed, so a band holds at least
    // one row whatever the limit.
    EXPECT_EQ(render::pagerip::RenderDocument(ctx, request, banded, 1).code(),
              PAGERIP_OK);  // row by row
    render::pagerip::mu::DropContext(ctx);

    const std::string expected = testsupport::ReadFile(scratch.File("whole_1.bmp"));
    // Rules out a file with nothing beyond its 14 + 40 header bytes; without this check, empty
    // results on both sides would compare as equal.
    ASSERT_GT(expected.size(), 54u);
    EXPECT_EQ(testsupport::ReadFile(scratch.File("banded_1.bmp")), expected);
    // The document holds the same page twice, so the first page's file is the reference for the
    // second as well.
    EXPECT_EQ(testsupport::ReadFile(scratch.File("banded_2.bmp")), expected);
    testsupport::BmpImage image;
    ASSERT_TRUE(testsupport::ReadBmp(scratch.File("whole_1.bmp"), &image));
    EXPECT_EQ(image.width, 206);  // 203 / 96 * 97, rounded out
    EXPECT_EQ(image.height, 119);
    EXPECT_EQ(image.Pixel(60, 20), 0xff0000u);
    // The blue bar runs from 50 to 51.5 units, which at 113 dpi is 58.9 to 60.6 in pixel rows. Row
    // 59 is the only one it covers completely, so only there is the pure colour certain.
    EXPECT_EQ(image.Pixel(5, 59), 0x0000ffu);
    EXPECT_EQ(image.Pixel(120, 100), 0x00ff00u);
    EXPECT_EQ(image.Pixel(200, 110), 0xffffffu);
}

// A page too heavy for the instance's memory budget fails with an out-of-memory code and
// leaves nothing behind; every byte MuPDF took is given back.
TEST(MemoryBudget, HeavyPageFailsCleanlyWithinTheBudget) {
    testsupport::ScratchDir scratch;
    // The weight lies in the number of rectangles, not in the pixels: at 72 dpi this page is 720 x
    // 720, about 1.5 MB at three bytes a pixel, which is less than the 4 MiB budget used below.
    testsupport::TestPage heavy{960, 960, {}};
    for (int i = 0; i < 40000; ++i) {
        // Dividing as integers gives whole rows with 45 rectangles each: i = 1000 lands at x =
        // 100, y = 22. The last row is 39999 / 45 = 888, so everything stays on the page.
        heavy.rects.push_back({double(i % 900), double(i / 45), 5, 5, testsupport::Rgb(i)});
    }
    const std::string document = scratch.File("heavy.xps");
    ASSERT_TRUE(testsupport::WriteXpsDocument(document, {heavy}));
    render::pagerip::RenderRequest request;
    request.documentPath = document;
    OutputTemplate names;
    ASSERT_TRUE(names.Parse(scratch.File("page_%d.bmp")));

    render::pagerip::MemoryBudget tight(size_t{4} << 20);
    fz_context* ctx = render::pagerip::mu::NewContext(&tight);
    // The context takes its own memory from the budget too, so even the tight one must leave room
    // to create it.
    ASSERT_NE(ctx, nullptr);
    {
        // A run without a session still tells which page ran out.
        const render::pagerip::Result result = render::pagerip::RenderDocument(ctx, request, names);
        EXPECT_EQ(result.code(), PAGERIP_E_MEMORY);
        EXPECT_EQ(result.error(), "page 1 could not be rendered: out of memory");
    }
    render::pagerip::mu::DropContext(ctx);
    // Read after the context is dropped, since a live context still holds memory, as the check on
    // the ample budget shows.
    EXPECT_EQ(tight.InUse(), 0u);
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"heavy.xps"}));

    // The same document and request now succeed, which proves that the budget caused the failure
    // and not the document.
    render::pagerip::MemoryBudget ample;
    ctx = render::pagerip::mu::NewContext(&ample);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(render::pagerip::RenderDocument(ctx, request, names).code(), PAGERIP_OK);
    EXPECT_GT(ample.InUse(), 0u);
    render::pagerip::mu::DropContext(ctx);
    EXPECT_EQ(ample.InUse(), 0u);
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"heavy.xps", "page_1.bmp"}));
}

TEST(BmpBandFile, HeaderAndPaddedRowsBottomUp) {
    testsupport::ScratchDir scratch;
    const std::string path = scratch.File("tiny.bmp");
    render::pagerip::BmpBandFile file;
    ASSERT_EQ(file.Create(path, 3, 2, 150, 300).code(), PAGERIP_OK);
    // Top row blue, green, red; bottom row white, black, gray (as blue, green, red bytes).
    const uint8_t top[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const uint8_t bottom[] = {255, 255, 255, 0, 0, 0, 128, 128, 128};
    // Rows are numbered from the top, so row 1 is the bottom one. Writing it first shows that
    // bands may arrive in any order.
    ASSERT_EQ(file.WriteRows(1, 1, bottom, sizeof bottom).code(), PAGERIP_OK);
    ASSERT_EQ(file.WriteRows(0, 1, top, sizeof top).code(), PAGERIP_OK);
    // Rows 1 and 2 are asked for in an image that ends at row 1. The array holds one row only, so
    // the range must be refused before the pixels are read. The refusal does not spoil the file:
    // the commit below still succeeds.
    EXPECT_EQ(file.WriteRows(1, 2, top, sizeof top).code(), PAGERIP_E_WRITE);  // past the last row
    EXPECT_EQ(scratch.List().size(), 1u);
    EXPECT_NE(scratch.List()[0], "tiny.bmp");  // still under its temporary name
    // Only the commit puts the file under its final name, so a reader never finds a half-written
    // page there.
    ASSERT_EQ(file.Commit().code(), PAGERIP_OK);
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"tiny.bmp"}));

    const std::string bytes = testsupport::ReadFile(path);
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
    testsupport::BmpImage image;
    ASSERT_TRUE(testsupport::ReadBmp(path, &image));
    EXPECT_EQ(image.headerSize, 40u);
    EXPECT_EQ(image.bpp, 24);
    EXPECT_FALSE(image.topDown);
    EXPECT_EQ(image.fileSize, bytes.size());
    EXPECT_EQ(image.xPelsPerMeter, 5906);
    EXPECT_EQ(image.yPelsPerMeter, 11811);
    // The buffer holds blue, green, red while Pixel() gives red in the high byte, so the bytes
    // 255, 0, 0 read back as 0x0000ff.
    EXPECT_EQ(image.Pixel(0, 0), 0x0000ffu);
    EXPECT_EQ(image.Pixel(2, 0), 0xff0000u);
    EXPECT_EQ(image.Pixel(0, 1), 0xffffffu);
    EXPECT_EQ(image.Pixel(2, 1), 0x808080u);
    // The bottom row is stored first, right after the 54 header bytes. Its 9 colour bytes are
    // followed by 3 of padding, which must be zero and not leftover memory.
    EXPECT_EQ(bytes.substr(54 + 9, 3), std::string(3, '\0'));  // padding
}

TEST(BmpBandFile, UncommittedFileIsRemovedAndTheOldOneKept) {
    testsupport::ScratchDir scratch;
    const std::string path = scratch.File("page.bmp");
    std::ofstream(path) << "previous";
    {
        // Goes out of scope without a commit, which must remove the temporary file and leave the
        // existing page as it was.
        render::pagerip::BmpBandFile file;
        ASSERT_EQ(file.Create(path, 10, 10, 72, 72).code(), PAGERIP_OK);
    }
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"page.bmp"}));
    EXPECT_EQ(testsupport::ReadFile(path), "previous");

    render::pagerip::BmpBandFile tooLarge;
    // A row takes 150,000 bytes, so the image would need 7,500,000,000, more than the 32-bit size
    // field of a BMP header can hold.
    EXPECT_EQ(tooLarge.Create(path, 50000, 50000, 72, 72).code(), PAGERIP_E_TOO_LARGE);
    // The same object is used again, so a refused Create must leave it ready for another attempt.
    EXPECT_EQ(tooLarge.Create(scratch.File("absent/page.bmp"), 10, 10, 72, 72).code(),
              PAGERIP_E_WRITE);
    EXPECT_EQ(scratch.List(), (std::vector<std::string>{"page.bmp"}));
}

}  // namespace
