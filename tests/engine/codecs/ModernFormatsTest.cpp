// The WebP, AVIF and JPEG XL writers, each read back by its format's own decoder from Debian
// (dwebp, avifdec, djxl): lossless gives the pixels of the PNG of the same picture exactly, in
// colour and in gray; lossy stays close to them and is smaller than that PNG; the quality
// setting reaches the coder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/codecs/Encoders.h"
#include "engine/kit/Image.h"
#include "tests/engine/codecs/CodecTestSupport.h"
#include "tests/support/Psnr.h"

namespace codectest {
namespace {

// Ties an encoder to the outside program that reads its files. kitFormat is the number under which
// codec options for that format are set on an Image.
struct Format {
    const char* name;
    Encoder encode;
    int kitFormat;
    const char* extension;
    const char* tool;
    bool keepsGray;  // stores gray pictures as one channel
};

const Format kFormats[] = {
    {"WebP", engine::codecs::EncodeWebp, engine::kit::kFormatWebp, "webp", "dwebp", false},
    {"AVIF", engine::codecs::EncodeAvif, engine::kit::kFormatAvif, "avif", "avifdec", true},
    {"JXL", engine::codecs::EncodeJxl, engine::kit::kFormatJxl, "jxl", "djxl", true},
};

// A small rendered page: white paper, lines of black "text" (glyphs of random strokes, so that
// no two are alike), a coloured block with a soft gradient and a photo-like patch of waves.
Image PagePicture(int width, int height, bool gray) {
    Image image = MakePicture(width, height, 24);
    // One 64-bit pattern per cell of 6 by 12 pixels; the extra one in each direction covers cells
    // cut by the edge. A 97x61 page has 17 * 6 = 102 of them.
    std::vector<uint64_t> glyphs(size_t(width / 6 + 1) * size_t(height / 12 + 1));
    uint64_t seed = 99;
    for (uint64_t& glyph : glyphs) {
        // Unsigned overflow wraps by definition, so the fixed seed draws the same page each time.
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        glyph = seed;
    }
    for (int y = 0; y < height; ++y) {
        // Here y counts from the top, while Row counts from the bottom.
        uint8_t* row = image.Row(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = row + x * 3;
            uint8_t b = 255, g = 255, r = 255;
            const int cellX = x % 6;
            const int cellY = y % 12;
            const uint64_t glyph = glyphs[size_t(y / 12) * size_t(width / 6 + 1) + size_t(x / 6)];
            // A glyph uses 5 by 8 pixels of its cell, so bits 0 to 39 of the pattern; the sixth
            // column and the last four rows stay white as spacing. Text fills the upper half,
            // apart from a margin at both sides.
            const bool ink = y < height / 2 && x > 6 && x < width - 6 && cellX < 5 && cellY < 8 &&
                             ((glyph >> (cellY * 5 + cellX)) & 1) != 0;
            if (ink) {
                b = g = r = 20;
            } else if (y > height / 2 + 8 && x < width / 2) {
                r = uint8_t(200 - x / 2);
                g = uint8_t(60 + y / 4);
                b = uint8_t(120 + x / 3);
            } else if (y > height / 2 + 8) {
                const double shade =
                    std::sin(x * 0.21 + std::cos(y * 0.13) * 3.0) * std::cos(y * 0.17 - x * 0.05);
                // shade lies between -1 and 1, so red runs from 90 to 210, green from 60 to 160
                // and blue from 50 to 130, and the casts cannot overflow.
                r = uint8_t(150 + 60 * shade);
                g = uint8_t(110 + 50 * shade);
                b = uint8_t(90 - 40 * shade);
            }
            // Pixels are stored blue first.
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
    if (!gray) {
        return image;
    }
    Image grayImage = MakePicture(width, height, 8, true);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto c = image.PixelColor(x, y);
            // The weights add up to 10, so white stays 255 and ink stays 20. In a grey palette the
            // index can be used as the brightness.
            grayImage.SetPixelIndex(x, y, uint8_t((c.red * 3 + c.green * 5 + c.blue * 2) / 10));
        }
    }
    return grayImage;
}

// The file read back by the format's own decoder, as RGB top row first; nullopt when the
// decoder is not installed.
std::optional<Pnm> ReadBack(const Format& format, const std::string& file, const ScratchDir& dir) {
    const std::string tool = FindTool(format.tool);
    if (tool.empty()) {
        return std::nullopt;
    }
    const std::string ppm = dir.File("decoded.ppm");
    std::vector<std::string> argv;
    if (std::string(format.tool) == "dwebp") {
        argv = {tool, file, "-ppm", "-o", ppm};
    } else if (std::string(format.tool) == "avifdec") {
        // avifdec's result is taken as a PNG, which needs a second conversion below to become a
        // Pnm.
        argv = {tool, file, dir.File("decoded.png")};
    } else {
        argv = {tool, file, ppm};
    }
    EXPECT_EQ(RunTool(argv), 0) << format.tool << " cannot read " << file;
    if (std::string(format.tool) == "avifdec") {
        return DecodeWithNetpbm("pngtopnm", dir.File("decoded.png"), dir);
    }
    auto pnm = ReadPnm(ppm);
    EXPECT_TRUE(pnm.has_value()) << format.tool << " gave no picture";
    // An empty picture, not nullopt: callers skip the test on nullopt, and a decoder that ran but
    // gave nothing must fail it instead.
    return pnm.has_value() ? pnm : std::optional<Pnm>(Pnm{});
}

// Where the file went and how large it is, so that sizes can be compared without reading it again.
struct Written {
    std::string path;
    size_t bytes = 0;
};

Written Write(const Format& format, const Image& image, const ScratchDir& dir,
              const std::string& name) {
    Status status;
    const auto bytes = EncodeToBytes(format.encode, image, &status);
    // Non-fatal, since gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(status.ok()) << format.name << ": " << status.error();
    const std::string path = dir.File(name + "." + format.extension);
    WriteBytes(path, bytes);
    return {path, bytes.size()};
}

class ModernWriter : public ::testing::TestWithParam<Format> {};

// Expects the decoded file to equal the PNG written from the same Image, with both sides coming
// through outside decoders.
TEST_P(ModernWriter, LosslessGivesThePixelsOfThePngOfTheSamePicture) {
    const Format& format = GetParam();
    ScratchDir dir;
    for (const bool gray : {false, true}) {
        SCOPED_TRACE(gray ? "gray" : "colour");
        Image image = PagePicture(97, 61, gray);
        // The option is stored per format, so it has to be set under this format's number to reach
        // its encoder.
        image.SetCodecOption(engine::kit::kCodecLossless, format.kitFormat);
        // A throwaway entry for the PNG encoder. Its tool name is empty because this file goes to
        // pngtopnm, not through ReadBack.
        const Written png =
            Write({"PNG", engine::codecs::EncodePng, 0, "png", "", false}, image, dir, "page");
        const auto reference = DecodeWithNetpbm("pngtopnm", png.path, dir);
        if (!reference) {
            GTEST_SKIP() << "pngtopnm is not installed";
        }
        const Written file = Write(format, image, dir, "page");
        const auto decoded = ReadBack(format, file.path, dir);
        if (!decoded) {
            GTEST_SKIP() << format.tool << " is not installed";
        }
        EXPECT_EQ(decoded->width, 97);
        EXPECT_EQ(decoded->height, 61);
        // Comparing inside EXPECT_TRUE keeps gtest from printing two vectors of 17751 bytes on a
        // mismatch.
        EXPECT_TRUE(decoded->rgb == reference->rgb) << "not every pixel came back";
        // The pixels alone would not show this, as grey stored in three channels decodes to the
        // same RGB.
        if (gray && std::string(format.tool) == "djxl") {
            EXPECT_EQ(decoded->channels, 1) << "gray stored as colour";
        }
    }
}

TEST_P(ModernWriter, LossyIsCloseSmallerThanPngAndFollowsTheQuality) {
    const Format& format = GetParam();
    ScratchDir dir;
    for (const bool gray : {false, true}) {
        SCOPED_TRACE(gray ? "gray" : "colour");
        Image image = PagePicture(240, 160, gray);
        const Written png =
            Write({"PNG", engine::codecs::EncodePng, 0, "png", "", false}, image, dir, "page");
        const auto reference = DecodeWithNetpbm("pngtopnm", png.path, dir);
        if (!reference) {
            GTEST_SKIP() << "pngtopnm is not installed";
        }
        // One Image serves both files, so quality is the only difference between them.
        image.SetJpegQuality(90);
        const Written fine = Write(format, image, dir, "fine");
        image.SetJpegQuality(20);
        const Written coarse = Write(format, image, dir, "coarse");
        const auto decodedFine = ReadBack(format, fine.path, dir);
        if (!decodedFine) {
            GTEST_SKIP() << format.tool << " is not installed";
        }
        const auto decodedCoarse = ReadBack(format, coarse.path, dir);
        const double psnrFine = testsupport::Psnr(decodedFine->rgb, reference->rgb);
        const double psnrCoarse = testsupport::Psnr(decodedCoarse->rgb, reference->rgb);
        EXPECT_GE(psnrFine, 30.0) << "quality 90 is far from the picture";
        // The upper bound catches an encoder that stayed lossless; the lower one above catches a
        // damaged picture.
        EXPECT_LT(psnrFine, 99.0) << "quality 90 came back exact: not lossy";
        // Quality must act in both directions: the finer file is closer to the picture, and the
        // coarser one is smaller.
        EXPECT_GT(psnrFine, psnrCoarse) << "quality 20 is as close as quality 90";
        if (!gray) {
            // In gray, strokes of pure black on white without any smoothing are cheaper for
            // deflate than for a transform coder; rendered pages are smoothed, and the
            // conversion tests compare their sizes.
            EXPECT_LT(fine.bytes, png.bytes) << "lossy file larger than the PNG";
        }
        EXPECT_LT(coarse.bytes, fine.bytes) << "quality 20 no smaller than quality 90";
    }
}

// The 4-bit indices must reach the file as their palette colours. The expected pixels come
// straight from the Image, so pngtopnm is not needed here.
TEST_P(ModernWriter, ExpandsColourPalettes) {
    const Format& format = GetParam();
    ScratchDir dir;
    Image image = MakePicture(33, 21, 4);
    image.SetCodecOption(engine::kit::kCodecLossless, format.kitFormat);
    const Written file = Write(format, image, dir, "palette");
    const auto decoded = ReadBack(format, file.path, dir);
    if (!decoded) {
        GTEST_SKIP() << format.tool << " is not installed";
    }
    EXPECT_TRUE(decoded->rgb == TopDownRgb(image));
}

// The format names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, ModernWriter, ::testing::ValuesIn(kFormats),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(WebpWriter, RefusesPicturesWiderThanTheFormatHolds) {
    Image image;
    // One pixel wider than the 16383 that WebP allows; two rows keep the picture down to about 98
    // KB.
    ASSERT_TRUE(image.Create(16384, 2, 24).ok());
    Status status;
    EncodeToBytes(engine::codecs::EncodeWebp, image, &status);
    ASSERT_FALSE(status.ok());
    // The message has to state the limit, so that the user learns which width would work.
    EXPECT_NE(status.error().find("16383"), std::string::npos) << status.error();
}

}  // namespace
}  // namespace codectest
