// Images on real pages through libpagerip.so's entry points: JPEG XR pictures drawn in their
// colours, and images that cannot be drawn reported as page warnings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/pagerip/pagerip.h"
#include "tests/render/pagerip/PageRipInstance.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using testsupport::Rgb;
using testsupport::ScratchDir;
using testsupport::TestImage;

std::string Fixture(const std::string& name) {
    return testsupport::ReadFile(std::string(VELLORA_RENDER_TEST_DATA) + "/" + name);
}

// A PNG whose signature is right and whose header chunk is not.
const std::string kDamagedPng = std::string("\x89PNG\r\n\x1a\n", 8) + "\0\0\0\x0dIHDR-damaged-";

// The pixel at (x, y) of a page file; 1 when it cannot be read.
Rgb PixelAt(const std::string& path, int x, int y) {
    testsupport::BmpImage image;
    return testsupport::ReadBmp(path, &image) ? image.Pixel(x, y) : 1;
}

TEST(PageImages, JpegXrPicturesAreDrawnInTheirColours) {
    struct Case {
        const char* file;
        const char* part;
        Rgb colour;  // on white, where the picture has alpha
    };
    const Case cases[] = {
        {"jxr-rgb.jxr", "picture.wdp", 0xC81E3C},
        {"jxr-rgb48.jxr", "picture.jxr", 0xC81E3C},
        {"jxr-gray.jxr", "PICTURE.WDP", 0x5A5A5A},
        {"jxr-rgbf.jxr", "picture.wdp", 0xBCBCBC},
        {"jxr-rgba.jxr", "picture.wdp", 0x7F7FFF},
        {"jxr-rgbaf.jxr", "picture.wdp", 0x7F7FFF},
    };
    ScratchDir scratch;
    pageriptest::Instance renderer("-r96");  // every page, as a worker renders them
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string document = scratch.File("picture.xps");
        ASSERT_TRUE(testsupport::WriteImageXpsDocument(document, {{c.part, Fixture(c.file)}}));
        ASSERT_EQ(renderer.Render(document, scratch.File("page_%d.bmp")), PAGERIP_OK);
        EXPECT_EQ(renderer.Warnings(), "");
        const std::string page = scratch.File("page_1.bmp");
        // The picture fills the image area (96 x 48 pixels at 96 dpi), the page around it stays
        // white: the picture was drawn at its own size and resolution.
        for (const auto& [x, y] : {std::pair{2, 2}, std::pair{48, 24}, std::pair{93, 45}}) {
            EXPECT_LE(testsupport::ColourDistance(PixelAt(page, x, y), c.colour), 3)
                << x << "," << y << ": " << std::hex << PixelAt(page, x, y);
        }
        EXPECT_EQ(PixelAt(page, 100, 24), 0xFFFFFFu);
        EXPECT_EQ(PixelAt(page, 48, 52), 0xFFFFFFu);
    }
}

TEST(PageImages, ImagesThatCannotBeDrawnAreWarningsOfTheirPages) {
    ScratchDir scratch;
    const std::string jxr = Fixture("jxr-rgb.jxr");
    const std::string document = scratch.File("doc.xps");
    ASSERT_TRUE(testsupport::WriteImageXpsDocument(
        document, {
                      {"good.wdp", jxr},
                      {"bad.png", kDamagedPng},
                      {"bad.wdp", jxr.substr(0, jxr.size() / 2)},
                      {"unknown.bin", "nothing anyone knows how to read"},
                      {},
                      {"gone.png", "", 16, 8, false},
                  }));
    pageriptest::Instance renderer("-r96");  // every page, as a worker renders them
    ASSERT_EQ(renderer.Render(document, scratch.File("page_%d.bmp")), PAGERIP_OK);
    const std::string warnings = renderer.Warnings();
    EXPECT_EQ(warnings.find("page 1:"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("page 2: an image could not be drawn ("), std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("page 3: an image could not be drawn (damaged JPEG XR image: "),
              std::string::npos)
        << warnings;
    EXPECT_NE(warnings.find("page 4: an image could not be drawn (the image's format is not "
                            "known)\n"),
              std::string::npos)
        << warnings;
    EXPECT_EQ(warnings.find("page 5:"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("page 6: an image is missing from the document"), std::string::npos)
        << warnings;
    // The pages were still drawn, with white where their images could not be.
    EXPECT_EQ(PixelAt(scratch.File("page_2.bmp"), 48, 24), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(scratch.File("page_3.bmp"), 48, 24), 0xFFFFFFu);

    // Each call tells of its own pages only.
    ASSERT_EQ(renderer.Render(document, scratch.File("again_%d.bmp"),
                              {"-dFirstPage=3", "-dLastPage=3"}),
              PAGERIP_OK);
    const std::string third = renderer.Warnings();
    EXPECT_EQ(third.rfind("page 3: an image could not be drawn (damaged JPEG XR image: ", 0), 0u)
        << third;
    EXPECT_EQ(third.find("page 2"), std::string::npos);
    ASSERT_EQ(renderer.Render(document, scratch.File("again_%d.bmp"),
                              {"-dFirstPage=5", "-dLastPage=5"}),
              PAGERIP_OK);
    EXPECT_EQ(renderer.Warnings(), "");
}

}  // namespace
