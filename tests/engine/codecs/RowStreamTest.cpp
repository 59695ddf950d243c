// Pages written band by band (RowStream, SaveRows) give the bytes of the same picture written
// whole (SaveImage), whatever the band size, and never ask for a row twice. (JPEG 2000, JPEG XL
// and AVIF pictures larger than a tile, a layer or a cell are coded otherwise: BandedCodecsTest.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/codecs/ImageIO.h"
#include "engine/codecs/RowStream.h"
#include "tests/engine/codecs/CodecTestSupport.h"
#include "tests/engine/codecs/PictureRows.h"
#include "tests/support/FileSizeLimit.h"

namespace codectest {
namespace {

using engine::codecs::PictureInput;
using engine::codecs::RowStream;
using engine::codecs::SaveImage;
using engine::codecs::SaveRows;
namespace kit = engine::kit;

struct RowCase {
    const char* name;
    int formatId;
    uint8_t quality;  // JPEG, JPEG 2000 rate, WebP and JPEG XL
    uint32_t option;  // the format's codec option: the JPEG bits, kCodecLossless
    bool fullMetadata = false;  // the profile and the XMP packet too, not only the resolution
};

// clang-format off
const RowCase kRowCases[] = {
    {"png", kit::kFormatPng, 90, 0},
    {"tga", kit::kFormatTga, 90, 0},
    {"ras", kit::kFormatRas, 90, 0},
    {"bmp", kit::kFormatBmp, 90, 0},
    {"pcx", kit::kFormatPcx, 90, 0},
    {"jp2", kit::kFormatJp2, 75, 0},
    {"jpc lossless", kit::kFormatJpc, 100, 0},
    {"webp", kit::kFormatWebp, 75, 0},
    {"webp lossless", kit::kFormatWebp, 75, kit::kCodecLossless},
    {"jxl", kit::kFormatJxl, 75, 0},
    {"jxl lossless", kit::kFormatJxl, 75, kit::kCodecLossless},
    {"avif", kit::kFormatAvif, 75, 0},
    {"avif lossless", kit::kFormatAvif, 75, kit::kCodecLossless},
    {"jpeg progressive", kit::kFormatJpeg, 75, 16},
    {"jpeg baseline", kit::kFormatJpeg, 75, 1},
    {"jpeg baseline optimised", kit::kFormatJpeg, 75, 9},
    {"jpeg optimised", kit::kFormatJpeg, 40, 8},
    {"jpeg progressive optimised", kit::kFormatJpeg, 100, 24},
    {"jpeg plain, quality 1", kit::kFormatJpeg, 1, 0},
    {"png, full metadata", kit::kFormatPng, 90, 0, true},
    {"jpeg, full metadata", kit::kFormatJpeg, 75, 16, true},
    {"webp, full metadata", kit::kFormatWebp, 75, 0, true},
    {"jxl, full metadata", kit::kFormatJxl, 75, 0, true},
    {"avif, full metadata", kit::kFormatAvif, 75, 0, true},
};

kit::Metadata MetadataOf(const RowCase& c) {
    return {c.fullMetadata, "Source & Co.xps", 4};
}
// clang-format on

// The picture as the whole path writes it.
std::vector<uint8_t> SavedWhole(Image image, const RowCase& c, const ScratchDir& dir) {
    image.SetResolution(300, 200);
    image.SetJpegQuality(c.quality);
    image.SetCodecOption(c.option, c.formatId);
    image.SetMetadata(MetadataOf(c));
    const std::string path = dir.File("whole");
    const Status saved = SaveImage(image, path, c.formatId);
    EXPECT_TRUE(saved.ok()) << saved.error();
    return ReadBytes(path);
}

RowStream StreamOf(PictureRows& source, const RowCase& c, size_t bandBytes) {
    RowStream rows(source.Input(), 300, 200, bandBytes);
    rows.SetJpegQuality(c.quality);
    rows.SetCodecOption(c.option);
    rows.SetMetadata(MetadataOf(c));
    return rows;
}

TEST(SaveRows, WritesTheBytesOfTheWholePictureWhateverTheBands) {
    ScratchDir dir;
    // 61 pixels make rows of 183 bytes, padded in BMP, and planes of 61 bytes, padded in PCX;
    // 37 rows are no multiple of the JPEG blocks nor of bands of 5 or 16 rows.
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{61, 37}, Size{64, 16}, Size{1, 1}}) {
        const Image picture = MakePicture(size.width, size.height, 24);
        const size_t rowBytes = size_t(size.width) * 3;
        for (const RowCase& c : kRowCases) {
            const std::vector<uint8_t> whole = SavedWhole(picture, c, dir);
            ASSERT_FALSE(whole.empty()) << c.name;
            for (const int bandRows : {1, 5, 16, size.height, size.height + 7}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(size.width) + " x " +
                             std::to_string(size.height) + ", bands of " +
                             std::to_string(bandRows) + " rows");
                PictureRows source(picture);
                RowStream rows = StreamOf(source, c, rowBytes * size_t(bandRows));
                const std::string path = dir.File("banded");
                const Status saved = SaveRows(rows, path, c.formatId);
                ASSERT_TRUE(saved.ok()) << saved.error();
                EXPECT_EQ(ReadBytes(path), whole);
                EXPECT_TRUE(source.inOrder);
                EXPECT_EQ(source.rowsGiven, size.height);
                EXPECT_LE(source.largestCall, bandRows);
            }
        }
    }
}

TEST(SaveRows, ASourceThatFailsMidwayLeavesNoFileAndKeepsTheOldOne) {
    ScratchDir dir;
    const std::string path = dir.File("page.out");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteBytes(path, old);
    const Image picture = MakePicture(61, 37, 24);
    for (const RowCase& c : kRowCases) {
        SCOPED_TRACE(c.name);
        PictureRows source(picture, 3);  // the third band of five rows
        RowStream rows = StreamOf(source, c, 61 * 3 * 5);
        const Status saved = SaveRows(rows, path, c.formatId);
        EXPECT_FALSE(saved.ok());
        EXPECT_NE(saved.error().find("rows could not be had"), std::string::npos) << saved.error();
        EXPECT_EQ(source.calls, 3);
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(dir.List(), std::vector<std::string>{"page.out"});
    }
}

TEST(SaveRows, AWriteFailureHalfwayLeavesTheExistingFile) {
    ScratchDir dir;
    const std::string path = dir.File("page.out");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteBytes(path, old);
    // Noise at quality 100: every format needs far more than the limit.
    Image noise = MakePicture(300, 200, 24);
    uint32_t seed = 7;
    for (size_t i = 0; i < noise.BitsSize(); ++i) {
        seed = seed * 1664525 + 1013904223;
        noise.Bits()[i] = static_cast<uint8_t>(seed >> 24);
    }
    for (RowCase c : kRowCases) {
        SCOPED_TRACE(c.name);
        c.quality = 100;
        PictureRows source(noise);
        RowStream rows = StreamOf(source, c, 300 * 3 * 16);
        Status saved;
        {
            const testsupport::FileSizeLimit limit(4000);
            saved = SaveRows(rows, path, c.formatId);
        }
        EXPECT_FALSE(saved.ok());
        EXPECT_NE(saved.error().find("Cannot write"), std::string::npos) << saved.error();
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(dir.List(), std::vector<std::string>{"page.out"});
    }
}

TEST(CanStreamRows, OnlyBlueGreenRedPixelsForTheFormatsWithARowEncoder) {
    const Image picture = MakePicture(8, 4, 24);
    PictureRows source(picture);
    PictureInput bgr;
    bgr.pixels = source.Input();
    PictureInput rgb = bgr;
    rgb.pixels->pixelType = engine::codecs::kPixelsRgb24;
    PictureInput gray = bgr;
    gray.pixels->pixelType = engine::codecs::kPixelsGray8;
    PictureInput file;
    file.path = "/tmp/page.bmp";
    const int streamed[] = {kit::kFormatPng,  kit::kFormatTga, kit::kFormatRas,
                            kit::kFormatJpeg, kit::kFormatBmp, kit::kFormatPcx,
                            kit::kFormatJp2,  kit::kFormatJpc, kit::kFormatWebp,
                            kit::kFormatJxl,  kit::kFormatAvif};
    for (const int format : streamed) {
        EXPECT_TRUE(CanStreamRows(bgr, format)) << format;
        EXPECT_FALSE(CanStreamRows(rgb, format)) << format;
        EXPECT_FALSE(CanStreamRows(gray, format)) << format;
        EXPECT_FALSE(CanStreamRows(file, format)) << format;
    }
    // A page too large for one picture: only the formats that always streamed such pages.
    PictureInput huge = bgr;
    huge.pixels->width = 20000;
    huge.pixels->height = 20000;
    EXPECT_FALSE(engine::codecs::FitsOnePicture(*huge.pixels));
    EXPECT_TRUE(engine::codecs::FitsOnePicture(*bgr.pixels));
    EXPECT_TRUE(CanStreamRows(huge, kit::kFormatPng));
    for (const int format : streamed) {
        if (format != kit::kFormatPng && format != kit::kFormatTga && format != kit::kFormatRas) {
            EXPECT_FALSE(CanStreamRows(huge, format)) << format;
        }
    }
    // TIFF is streamed by the TIFF writer itself.
    for (const int format : {kit::kFormatGif, kit::kFormatTiff}) {
        EXPECT_FALSE(CanStreamRows(bgr, format)) << format;
    }
}

}  // namespace
}  // namespace codectest
