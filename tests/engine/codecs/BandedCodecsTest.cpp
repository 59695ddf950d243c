// The writers that code a page from its rows in pieces: WebP converts it band by band into the
// picture it codes (the same bytes as the whole picture), JPEG 2000 codes it in tiles, JPEG XL
// in layers of rows and AVIF in a grid of cells. Pieces larger than one give files that their own readers decode to the
// picture exactly when lossless, and as closely and about as small as the whole picture's file
// when lossy; a failing source or write leaves no file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/codecs/ImageIO.h"
#include "engine/codecs/RowStream.h"
#include "tests/engine/codecs/CodecTestSupport.h"
#include "tests/engine/codecs/PictureRows.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Psnr.h"

namespace codectest {
namespace {

using engine::codecs::RowStream;
namespace kit = engine::kit;

// Something like a rendered page: stripes of dark strokes of "text" on white between stripes of
// a smooth gradient and waves, so that both lossless and lossy coders have work like a page's,
// spread over the page as on one.
Image Page(int width, int height) {
    Image image;
    EXPECT_TRUE(image.Create(width, height, 24).ok());
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.Row(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = row + x * 3;
            if ((y / 48) % 2 == 0) {
                seed = seed * 1103515245 + 12345;
                const bool ink = (x / 3 + y / 5) % 4 == 0 && ((seed >> 16) & 3) != 0;
                p[0] = p[1] = p[2] = ink ? 30 : 250;
            } else {
                const double wave = std::sin(x * 0.05 + y * 0.02) * std::cos(y * 0.03);
                p[0] = uint8_t(100 + 80 * wave);
                p[1] = uint8_t(x * 200 / std::max(width, 1));
                p[2] = uint8_t(y * 255 / std::max(height, 1));
            }
        }
    }
    return image;
}

struct Coded {
    std::string path;
    size_t bytes = 0;
};

Coded SaveWhole(Image image, int formatId, uint8_t quality, uint32_t option,
                const ScratchDir& dir, const std::string& name) {
    image.SetJpegQuality(quality);
    image.SetCodecOption(option, formatId);
    image.SetResolution(300, 300);  // as SaveBanded's stream: the files carry it
    const std::string path = dir.File(name);
    const Status saved = engine::codecs::SaveImage(image, path, formatId);
    EXPECT_TRUE(saved.ok()) << saved.error();
    return {path, ReadBytes(path).size()};
}

Coded SaveBanded(const Image& image, int formatId, uint8_t quality, uint32_t option,
                 const ScratchDir& dir, const std::string& name) {
    PictureRows source(image);
    RowStream rows(source.Input(), 300, 300, size_t(image.Width()) * 3 * 100);
    rows.SetJpegQuality(quality);
    rows.SetCodecOption(option);
    const std::string path = dir.File(name);
    const Status saved = SaveRows(rows, path, formatId);
    EXPECT_TRUE(saved.ok()) << saved.error();
    EXPECT_TRUE(source.inOrder);
    EXPECT_EQ(source.rowsGiven, image.Height());
    return {path, ReadBytes(path).size()};
}

// The picture a format's reader gives; nullopt (the test skips) when it is not installed.
std::optional<Pnm> Decode(const std::string& tool, const std::string& file, const ScratchDir& dir) {
    const std::string program = FindTool(tool);
    if (program.empty()) {
        return std::nullopt;
    }
    const std::string ppm = dir.File(tool + ".ppm");
    if (tool == "avifdec") {
        const std::string png = dir.File("avifdec.png");
        EXPECT_EQ(RunTool({program, file, png}), 0) << "avifdec cannot read " << file;
        return DecodeWithNetpbm("pngtopnm", png, dir);
    }
    const std::vector<std::string> argv =
        tool == "opj_decompress" ? std::vector<std::string>{program, "-i", file, "-o", ppm}
                                 : std::vector<std::string>{program, file, ppm};
    EXPECT_EQ(RunTool(argv), 0) << tool << " cannot read " << file;
    auto pnm = ReadPnm(ppm);
    EXPECT_TRUE(pnm.has_value()) << tool << " gave no picture";
    return pnm.has_value() ? pnm : std::optional<Pnm>(Pnm{});
}

TEST(BandedWebp, EveryBandEdgeGivesTheBytesOfTheWholePicture) {
    ScratchDir dir;
    struct Size {
        int width;
        int height;
    };
    // Bands of 256 rows: one row short, exact, one over, two and a row (odd: a last row of
    // chroma of its own); odd widths have a half column of chroma.
    for (const Size size : {Size{67, 255}, Size{67, 256}, Size{66, 257}, Size{1, 513}}) {
        const Image page = Page(size.width, size.height);
        for (const uint32_t option : {uint32_t{0}, kit::kCodecLossless}) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) +
                         (option != 0 ? " lossless" : " lossy"));
            const Coded whole = SaveWhole(page, kit::kFormatWebp, 75, option, dir, "whole.webp");
            const Coded banded =
                SaveBanded(page, kit::kFormatWebp, 75, option, dir, "banded.webp");
            EXPECT_EQ(ReadBytes(banded.path), ReadBytes(whole.path));
        }
    }
}

struct TiledCase {
    const char* name;
    int formatId;
    const char* extension;
};

class TiledJpeg2000 : public ::testing::TestWithParam<TiledCase> {};

TEST_P(TiledJpeg2000, TilesDecodeToThePictureOrAsCloseAsTheWholeAtTheSameRate) {
    const TiledCase& c = GetParam();
    ScratchDir dir;
    struct Size {
        int width;
        int height;
    };
    // Tiles of at most 1024: exactly one tile wide (the whole picture's bytes), 6 pixels more
    // (two tiles of 515), a narrow picture of two tile rows.
    for (const Size size : {Size{1024, 40}, Size{1030, 70}, Size{40, 1500}}) {
        const Image page = Page(size.width, size.height);
        const std::string name = std::string("page.") + c.extension;
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        {
            SCOPED_TRACE("lossless");
            const Coded whole = SaveWhole(page, c.formatId, 100, 0, dir, "whole-" + name);
            const Coded banded = SaveBanded(page, c.formatId, 100, 0, dir, name);
            if (size.width <= 1024 && size.height <= 1024) {
                EXPECT_EQ(ReadBytes(banded.path), ReadBytes(whole.path));
            }
            for (const auto& decoded : {Decode("opj_decompress", banded.path, dir),
                                        DecodeWithImageMagick(banded.path, dir)}) {
                if (!decoded) {
                    continue;
                }
                EXPECT_EQ(decoded->width, size.width);
                EXPECT_EQ(decoded->height, size.height);
                EXPECT_TRUE(decoded->rgb == TopDownRgb(page)) << "not every pixel came back";
            }
        }
        SCOPED_TRACE("a tenth of the size");
        const Coded whole = SaveWhole(page, c.formatId, 10, 0, dir, "whole-" + name);
        const Coded banded = SaveBanded(page, c.formatId, 10, 0, dir, name);
        EXPECT_LT(double(banded.bytes), double(whole.bytes) * 1.05);
        const auto wholeDecoded = Decode("opj_decompress", whole.path, dir);
        const auto bandedDecoded = Decode("opj_decompress", banded.path, dir);
        if (!wholeDecoded || !bandedDecoded) {
            GTEST_SKIP() << "opj_decompress is not installed";
        }
        const double wholePsnr = testsupport::Psnr(wholeDecoded->rgb, TopDownRgb(page));
        const double tiledPsnr = testsupport::Psnr(bandedDecoded->rgb, TopDownRgb(page));
        EXPECT_GT(tiledPsnr, wholePsnr - 0.5);
        if (auto magick = DecodeWithImageMagick(banded.path, dir)) {
            EXPECT_TRUE(magick->rgb == bandedDecoded->rgb) << "ImageMagick reads other pixels";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TiledJpeg2000,
                         ::testing::Values(TiledCase{"jp2", kit::kFormatJp2, "jp2"},
                                           TiledCase{"jpc", kit::kFormatJpc, "jpc"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(LayeredJxl, LayersDecodeToThePictureOrAsCloseAndAboutAsSmallAsTheWhole) {
    ScratchDir dir;
    // 6000 pixels wide: layers of 256 rows, so 300 rows make a full layer and a short one.
    const Image page = Page(6000, 300);
    {
        SCOPED_TRACE("lossless");
        const Coded banded =
            SaveBanded(page, kit::kFormatJxl, 75, kit::kCodecLossless, dir, "layers.jxl");
        const auto decoded = Decode("djxl", banded.path, dir);
        if (!decoded) {
            GTEST_SKIP() << "djxl is not installed";
        }
        EXPECT_EQ(decoded->width, 6000);
        EXPECT_EQ(decoded->height, 300);
        EXPECT_TRUE(decoded->rgb == TopDownRgb(page)) << "not every pixel came back";
    }
    SCOPED_TRACE("lossy");
    const Coded whole = SaveWhole(page, kit::kFormatJxl, 75, 0, dir, "whole.jxl");
    const Coded banded = SaveBanded(page, kit::kFormatJxl, 75, 0, dir, "layers.jxl");
    const double wholePsnr =
        testsupport::Psnr(Decode("djxl", whole.path, dir)->rgb, TopDownRgb(page));
    const double layeredPsnr =
        testsupport::Psnr(Decode("djxl", banded.path, dir)->rgb, TopDownRgb(page));
    EXPECT_GT(layeredPsnr, wholePsnr - 0.5);
    EXPECT_LT(double(banded.bytes), double(whole.bytes) * 1.05);
}

TEST(GridAvif, CellsDecodeToThePictureOrAsCloseAndAboutAsSmallAsTheWhole) {
    ScratchDir dir;
    // Cells of at most 2560 x 2048: 2600 pixels make two columns of 1300; one pixel more and
    // 4:2:0 cells cannot tile the page.
    const Image page = Page(2600, 96);
    {
        SCOPED_TRACE("lossless");
        const Coded banded =
            SaveBanded(page, kit::kFormatAvif, 75, kit::kCodecLossless, dir, "grid.avif");
        const auto decoded = Decode("avifdec", banded.path, dir);
        if (!decoded) {
            GTEST_SKIP() << "avifdec is not installed";
        }
        EXPECT_EQ(decoded->width, 2600);
        EXPECT_EQ(decoded->height, 96);
        EXPECT_TRUE(decoded->rgb == TopDownRgb(page)) << "not every pixel came back";
    }
    {
        SCOPED_TRACE("lossy");
        const Coded whole = SaveWhole(page, kit::kFormatAvif, 75, 0, dir, "whole.avif");
        const Coded banded = SaveBanded(page, kit::kFormatAvif, 75, 0, dir, "grid.avif");
        const double wholePsnr =
            testsupport::Psnr(Decode("avifdec", whole.path, dir)->rgb, TopDownRgb(page));
        const double gridPsnr =
            testsupport::Psnr(Decode("avifdec", banded.path, dir)->rgb, TopDownRgb(page));
        EXPECT_GT(gridPsnr, wholePsnr - 0.5);
        EXPECT_LT(double(banded.bytes), double(whole.bytes) * 1.05);
    }
    SCOPED_TRACE("odd width, lossy: one frame");
    const Image odd = Page(2601, 64);
    const Coded whole = SaveWhole(odd, kit::kFormatAvif, 75, 0, dir, "whole.avif");
    const Coded banded = SaveBanded(odd, kit::kFormatAvif, 75, 0, dir, "odd.avif");
    EXPECT_EQ(ReadBytes(banded.path), ReadBytes(whole.path));
}

TEST(PiecewiseWriters, AFailingSourceOrWriteLeavesNoFileAndKeepsTheOldOne) {
    ScratchDir dir;
    const std::string path = dir.File("page.out");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteBytes(path, old);
    // Three tile rows, WebP bands, JPEG XL layers, two rows of AVIF cells; the source fails in
    // the second.
    const Image page = Page(2600, 2100);
    for (const int format :
         {kit::kFormatJp2, kit::kFormatWebp, kit::kFormatJxl, kit::kFormatAvif}) {
        SCOPED_TRACE(format);
        {
            PictureRows source(page, 2);
            RowStream rows(source.Input(), 300, 300, size_t(2600) * 3 * 1200);
            const Status saved = SaveRows(rows, path, format);
            EXPECT_FALSE(saved.ok());
            EXPECT_NE(saved.error().find("rows could not be had"), std::string::npos)
                << saved.error();
        }
        {
            PictureRows source(page);
            RowStream rows(source.Input(), 300, 300, size_t(2600) * 3 * 1200);
            Status saved;
            {
                const testsupport::FileSizeLimit limit(20000);
                saved = SaveRows(rows, path, format);
            }
            EXPECT_FALSE(saved.ok());
            EXPECT_NE(saved.error().find("Cannot write"), std::string::npos) << saved.error();
        }
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(dir.List(), std::vector<std::string>{"page.out"});
    }
}

}  // namespace
}  // namespace codectest
