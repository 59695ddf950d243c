// Pages with alpha written from their rows in bands (blue, green, red, alpha): every writer
// that takes them gives a file whose own reader returns each pixel's colour and alpha exactly
// (the lossless codings), across band, layer and cell edges; the other writers do not take
// them, and the whole-picture path refuses them with a reason instead of dropping the alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/codecs/ImageIO.h"
#include "engine/codecs/PictureInput.h"
#include "engine/codecs/RowStream.h"
#include "tests/engine/codecs/CodecTestSupport.h"

namespace codectest {
namespace {

using engine::codecs::PixelInput;
using engine::codecs::RowStream;
namespace kit = engine::kit;

// A page of width x height with alpha: a clear margin, an opaque block of strokes, a ramp of
// alpha from 0 to 255 across the middle, and colours under the clear pixels that a writer
// could be tempted to drop.
std::vector<uint8_t> AlphaPage(int width, int height) {
    std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t(255 - x % 256);
            if (x < 4 || y < 4) {
                p[3] = 0;
            } else if (y < height / 2) {
                p[3] = ((x / 3 + y / 5) % 3 == 0) ? 255 : 0;
            } else {
                p[3] = uint8_t(x * 255 / std::max(width - 1, 1));
            }
        }
    }
    return bgra;
}

struct Source {
    const std::vector<uint8_t>* bgra;
    int width;
    static int Give(void* context, int firstRow, int rowCount, unsigned char* rows,
                    ptrdiff_t stride) {
        const auto& self = *static_cast<Source*>(context);
        const size_t rowBytes = size_t(self.width) * 4;
        for (int i = 0; i < rowCount; ++i) {
            std::memcpy(rows + ptrdiff_t(i) * stride,
                        self.bgra->data() + size_t(firstRow + i) * rowBytes, rowBytes);
        }
        return 1;
    }
};

PixelInput InputOf(Source& source, int height) {
    PixelInput input;
    input.width = source.width;
    input.height = height;
    input.pixelType = engine::codecs::kPixelsBgra32;
    input.source = &Source::Give;
    input.context = &source;
    return input;
}

// The colour and alpha a tool chain reads back, top row first, as blue, green, red, alpha.
std::optional<std::vector<uint8_t>> ReadBack(const std::string& extension, const std::string& file,
                                             const ScratchDir& dir) {
    std::string png = file;
    std::optional<Pnm> colour;
    std::optional<Pnm> alpha;
    const std::string alphaFile = dir.File("alpha.pgm");
    if (extension == "tga") {
        if (FindTool("tgatoppm").empty()) {
            return std::nullopt;
        }
        std::string ppm;
        EXPECT_EQ(RunTool({FindTool("tgatoppm"), "-alphaout=" + alphaFile, file}, &ppm), 0);
        WriteBytes(dir.File("colour.ppm"), {ppm.begin(), ppm.end()});
        colour = ReadPnm(dir.File("colour.ppm"));
        alpha = ReadPnm(alphaFile);
    } else {
        const char* decoder = extension == "webp"   ? "dwebp"
                              : extension == "avif" ? "avifdec"
                              : extension == "jxl"  ? "djxl"
                                                    : nullptr;
        if (FindTool("pngtopnm").empty() || (decoder && FindTool(decoder).empty())) {
            return std::nullopt;
        }
        if (decoder) {
            png = dir.File("decoded.png");
            std::vector<std::string> argv = {FindTool(decoder), file};
            if (extension == "webp") {
                argv.push_back("-o");
            }
            argv.push_back(png);
            EXPECT_EQ(RunTool(argv), 0) << decoder << " cannot read " << file;
        }
        colour = DecodeWithNetpbm("pngtopnm", png, dir);
        std::string pgm;
        EXPECT_EQ(RunTool({FindTool("pngtopnm"), "-alpha", png}, &pgm), 0);
        WriteBytes(alphaFile, {pgm.begin(), pgm.end()});
        alpha = ReadPnm(alphaFile);
    }
    if (!colour || !alpha || alpha->rgb.size() != colour->rgb.size()) {
        ADD_FAILURE() << "no colour or no alpha read back from " << file;
        return std::vector<uint8_t>{};
    }
    std::vector<uint8_t> bgra;
    for (size_t i = 0; i + 2 < colour->rgb.size(); i += 3) {
        bgra.insert(bgra.end(),
                    {colour->rgb[i + 2], colour->rgb[i + 1], colour->rgb[i], alpha->rgb[i]});
    }
    return bgra;
}

struct AlphaCase {
    const char* extension;
    int formatId;
    int width;
    int height;
};

class AlphaRows : public ::testing::TestWithParam<AlphaCase> {};

// Bands of 7 rows in the row stream; WebP's bands of 256 rows, JPEG XL's layers and AVIF's grid
// cells of the sizes below are crossed too.
TEST_P(AlphaRows, EveryPixelsColourAndAlphaComeBack) {
    const AlphaCase& c = GetParam();
    ScratchDir dir;
    const std::vector<uint8_t> page = AlphaPage(c.width, c.height);
    Source source{&page, c.width};
    const engine::codecs::PictureInput input{"", InputOf(source, c.height)};
    ASSERT_TRUE(engine::codecs::CanStreamRows(input, c.formatId));
    RowStream rows(*input.pixels, 300, 300, size_t(c.width) * 4 * 7);
    ASSERT_TRUE(rows.HasAlpha());
    rows.SetCodecOption(kit::kCodecLossless);
    const std::string path = dir.File(std::string("page.") + c.extension);
    const Status saved = engine::codecs::SaveRows(rows, path, c.formatId);
    ASSERT_TRUE(saved.ok()) << saved.error();
    const auto decoded = ReadBack(c.extension, path, dir);
    if (!decoded) {
        GTEST_SKIP() << "no reader of " << c.extension << " is installed";
    }
    ASSERT_EQ(decoded->size(), page.size());
    // Colours under clear pixels are kept by some and not by others: compare them where the
    // alpha is not 0, and the alpha everywhere.
    size_t wrong = 0;
    for (size_t i = 0; i < page.size(); i += 4) {
        const bool same = (*decoded)[i + 3] == page[i + 3] &&
                          (page[i + 3] == 0 || std::equal(&page[i], &page[i + 3], &(*decoded)[i]));
        wrong += same ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0u) << "pixels whose colour or alpha did not come back";
}

INSTANTIATE_TEST_SUITE_P(Formats, AlphaRows,
                         ::testing::Values(AlphaCase{"png", kit::kFormatPng, 61, 45},
                                           AlphaCase{"tga", kit::kFormatTga, 61, 45},
                                           AlphaCase{"webp", kit::kFormatWebp, 61, 300},
                                           AlphaCase{"avif", kit::kFormatAvif, 2600, 70},
                                           AlphaCase{"jxl", kit::kFormatJxl, 6000, 300}),
                         [](const auto& param) { return std::string(param.param.extension); });

// The formats without alpha do not stream such rows, and the whole-picture path (a rotation, a
// resizing, fewer colours) says it cannot keep the transparency rather than losing it.
TEST(AlphaRows, WritersWithoutAlphaAndTheWholePicturePathRefuseThem) {
    const std::vector<uint8_t> page = AlphaPage(16, 8);
    Source source{&page, 16};
    const engine::codecs::PictureInput input{"", InputOf(source, 8)};
    for (const int format : {kit::kFormatJpeg, kit::kFormatBmp, kit::kFormatPcx, kit::kFormatRas,
                             kit::kFormatJp2, kit::kFormatJpc, kit::kFormatGif}) {
        EXPECT_FALSE(engine::codecs::CanStreamRows(input, format)) << format;
    }
    Image image;
    const Status loaded = engine::codecs::LoadInput(image, input, 0);
    EXPECT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find("Cannot keep the transparency"), std::string::npos)
        << loaded.error();
    EXPECT_FALSE(image.IsValid());
}

}  // namespace
}  // namespace codectest
