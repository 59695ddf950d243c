// PDF of page images through the library's entry points, read back with poppler's tools: the
// pictures the engine writes (BMPs of 1, 4 and 8 bits, whatever their palettes' order) come out
// of the PDF as the same pixels, each page at its XPS page size; a picture the renderer cannot
// take, a page without a file under way and a file without pages fail clearly and leave
// nothing behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/pagerip/pagerip.h"
#include "tests/render/pagerip/PageRipInstance.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/Tools.h"

namespace {

using testsupport::FindTool;
using testsupport::RunTool;
using testsupport::ScratchDir;

struct Colour {
    unsigned char r, g, b;
};

void Put16(std::string* out, uint16_t v) {
    out->push_back(char(v & 255));
    out->push_back(char(v >> 8));
}

void Put32(std::string* out, uint32_t v) {
    Put16(out, uint16_t(v & 0xffff));
    Put16(out, uint16_t(v >> 16));
}

// An uncompressed, bottom-up BMP of `bits` per pixel as the engine writes it, whose pixel
// (x, y) is the palette index `index(x, y)`.
template <typename Index>
std::string Bmp(int width, int height, int bits, const std::vector<Colour>& palette,
                Index index) {
    const uint32_t rowBytes = (uint32_t(width) * uint32_t(bits) + 31) / 32 * 4;
    const uint32_t pixelsAt = 14 + 40 + uint32_t(palette.size()) * 4;
    std::string out = "BM";
    Put32(&out, pixelsAt + rowBytes * uint32_t(height));
    Put32(&out, 0);
    Put32(&out, pixelsAt);
    Put32(&out, 40);
    Put32(&out, uint32_t(width));
    Put32(&out, uint32_t(height));
    Put16(&out, 1);
    Put16(&out, uint16_t(bits));
    Put32(&out, 0);
    Put32(&out, rowBytes * uint32_t(height));
    Put32(&out, 2835);
    Put32(&out, 2835);
    Put32(&out, uint32_t(palette.size()));
    Put32(&out, 0);
    for (const Colour& c : palette) {
        out += {char(c.b), char(c.g), char(c.r), 0};
    }
    for (int y = height - 1; y >= 0; --y) {
        std::string row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            row[size_t(bit / 8)] =
                char(row[size_t(bit / 8)] | (index(x, y) << (8 - bits - bit % 8)));
        }
        out += row;
    }
    return out;
}

// A page drawn by pdftoppm at 96 dpi as RGB triples; empty when it cannot be drawn.
struct Drawn {
    int width = 0;
    int height = 0;
    std::string rgb;
    Colour At(int x, int y) const {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {static_cast<unsigned char>(rgb[at]), static_cast<unsigned char>(rgb[at + 1]),
                static_cast<unsigned char>(rgb[at + 2])};
    }
};

Drawn DrawPage(const std::string& pdf, int page, const std::string& stem) {
    const std::string p = std::to_string(page);
    Drawn drawn;
    if (RunTool({FindTool("pdftoppm"), "-r", "96", "-f", p, "-l", p, "-singlefile", pdf, stem}) !=
        0) {
        return drawn;
    }
    std::ifstream in(stem + ".ppm", std::ios::binary);
    std::string magic;
    int most = 0;
    in >> magic >> drawn.width >> drawn.height >> most;
    in.get();
    drawn.rgb.assign(size_t(drawn.width) * size_t(drawn.height) * 3, '\0');
    in.read(drawn.rgb.data(), std::streamsize(drawn.rgb.size()));
    if (magic != "P6" || !in) {
        drawn = {};
    }
    return drawn;
}

bool Near(Colour a, Colour b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 12;
}

class ImagePdf : public testing::Test {
protected:
    void SetUp() override {
        if (FindTool("pdftoppm").empty() || FindTool("pdfimages").empty()) {
            GTEST_SKIP() << "poppler-utils is not installed";
        }
        // Pages of 192 x 96 XPS units (144 x 72 points): pictures of 192 x 96 pixels at 96 dpi.
        ASSERT_TRUE(testsupport::WriteXpsDocument(document_, testsupport::StandardPages(2)));
    }

    ScratchDir scratch_;
    const std::string document_ = scratch_.File("doc.xps");
};

// Black and white either way round in the palette, 16 colours and 256 grays: the PDF shows the
// picture's own colours where the picture has them.
TEST_F(ImagePdf, PicturesComeOutAsTheirPixels) {
    const Colour black{0, 0, 0};
    const Colour white{255, 255, 255};
    const Colour red{200, 30, 40};
    const Colour blue{20, 60, 210};
    struct Case {
        const char* name;
        int bits;
        std::vector<Colour> palette;
        const char* coding;
    };
    std::vector<Colour> grays;
    for (int i = 0; i < 256; ++i) {
        grays.push_back({static_cast<unsigned char>(i / 2), static_cast<unsigned char>(i / 2),
                         static_cast<unsigned char>(i / 2)});
    }
    const Case cases[] = {
        {"black first", 1, {black, white}, "ccitt"},
        {"white first", 1, {white, black}, "ccitt"},
        {"four colours of 16", 4, {white, red, blue, black}, "image"},
        {"uneven grays", 8, grays, "image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left third the last colour, middle third the second, the rest the first; a 3-pixel
        // mark of the second colour at the top left corner tells up from down.
        const int last = int(c.palette.size()) - 1;
        const auto index = [&](int x, int y) {
            if (x < 3 && y < 3) {
                return 1;
            }
            return x < 64 ? last : (x < 128 ? 1 : 0);
        };
        const std::string picture = scratch_.File("page.bmp");
        testsupport::WriteFile(picture, Bmp(192, 96, c.bits, c.palette, index));
        const std::string pdf = scratch_.File("out.pdf");
        pageriptest::Instance instance("-r72");
        ASSERT_EQ(PageRip_BeginImagePdf(instance.Handle(), pdf.c_str()), PAGERIP_OK);
        ASSERT_EQ(PageRip_AddImagePdfPage(instance.Handle(), document_.c_str(), 2, 96, 96,
                                          picture.c_str()),
                  PAGERIP_OK)
            << instance.Error();
        ASSERT_EQ(PageRip_EndImagePdf(instance.Handle(), 1), PAGERIP_OK) << instance.Error();

        std::string list;
        ASSERT_EQ(RunTool({FindTool("pdfimages"), "-list", pdf}, &list), 0);
        EXPECT_NE(list.find(c.coding), std::string::npos) << list;
        const Drawn drawn = DrawPage(pdf, 1, scratch_.File("drawn"));
        ASSERT_EQ(drawn.width, 192);
        ASSERT_EQ(drawn.height, 96);
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{30, 50}, std::pair{100, 10},
                                   std::pair{160, 90}, std::pair{5, 90}}) {
            const Colour want = c.palette[size_t(index(x, y))];
            const Colour got = drawn.At(x, y);
            EXPECT_TRUE(Near(got, want)) << x << "," << y << ": " << int(got.r) << " "
                                         << int(got.g) << " " << int(got.b);
        }
    }
}

TEST_F(ImagePdf, MisuseAndBadPicturesFailAndLeaveNothing) {
    const std::string pdf = scratch_.File("out.pdf");
    testsupport::WriteFile(pdf, "existing");
    const std::string picture = scratch_.File("page.bmp");
    pageriptest::Instance instance("-r72");
    void* handle = instance.Handle();

    // A page or an end without a file under way.
    testsupport::WriteFile(picture, Bmp(192, 96, 1, {{0, 0, 0}, {255, 255, 255}},
                                        [](int, int) { return 0; }));
    EXPECT_EQ(PageRip_AddImagePdfPage(handle, document_.c_str(), 1, 96, 96, picture.c_str()),
              PAGERIP_E_ARGUMENTS);
    EXPECT_EQ(PageRip_EndImagePdf(handle, 1), PAGERIP_E_ARGUMENTS);

    // Pictures it cannot take: not a picture, a BMP cut short, a compressed or 24-bit BMP.
    ASSERT_EQ(PageRip_BeginImagePdf(handle, pdf.c_str()), PAGERIP_OK);
    std::string whole = Bmp(192, 96, 8, {{0, 0, 0}, {9, 9, 9}}, [](int, int) { return 1; });
    std::string compressed = whole;
    compressed[30] = 1;  // BI_RLE8
    std::string deep = whole;
    deep[28] = 24;
    for (const std::string& bad : {std::string("not a picture"), whole.substr(0, whole.size() - 9),
                                   compressed, deep}) {
        testsupport::WriteFile(picture, bad);
        EXPECT_EQ(PageRip_AddImagePdfPage(handle, document_.c_str(), 1, 96, 96, picture.c_str()),
                  PAGERIP_E_RENDER);
        EXPECT_NE(instance.Error().find(picture), std::string::npos) << instance.Error();
    }
    // A page the document does not have.
    testsupport::WriteFile(picture, whole);
    EXPECT_EQ(PageRip_AddImagePdfPage(handle, document_.c_str(), 3, 96, 96, picture.c_str()),
              PAGERIP_E_ARGUMENTS);
    // Nothing was added: the file is refused, and the one there stays.
    EXPECT_EQ(PageRip_EndImagePdf(handle, 1), PAGERIP_E_ARGUMENTS);
    EXPECT_EQ(testsupport::ReadFile(pdf), "existing");

    // A file begun and dropped leaves nothing either.
    ASSERT_EQ(PageRip_BeginImagePdf(handle, pdf.c_str()), PAGERIP_OK);
    ASSERT_EQ(PageRip_AddImagePdfPage(handle, document_.c_str(), 1, 96, 96, picture.c_str()),
              PAGERIP_OK);
    ASSERT_EQ(PageRip_EndImagePdf(handle, 0), PAGERIP_OK);
    EXPECT_EQ(testsupport::ReadFile(pdf), "existing");
    EXPECT_EQ(scratch_.List(), (std::vector<std::string>{"doc.xps", "out.pdf", "page.bmp"}));

    // Nor does one whose file cannot be made.
    const std::string nowhere = scratch_.File("no-such-folder/out.pdf");
    EXPECT_EQ(PageRip_BeginImagePdf(handle, nowhere.c_str()), PAGERIP_E_WRITE);
    EXPECT_NE(instance.Error().find("cannot write " + nowhere), std::string::npos)
        << instance.Error();
}

}  // namespace
