#include <gtest/gtest.h>

#include "CodecTestSupport.h"
#include "codecs/Decoders.h"
#include "codecs/Encoders.h"

namespace codectest {
namespace {

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Finds a chunk's data in a PNG file; empty when missing.
std::vector<uint8_t> ChunkData(const std::vector<uint8_t>& png, const char* type) {
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = Be32(&png[at]);
        if (std::equal(type, type + 4, png.begin() + long(at + 4))) {
            return {png.begin() + long(at + 8), png.begin() + long(at + 8 + length)};
        }
        at += 12 + length;
    }
    return {};
}

struct PngCase {
    int bpp;
    bool grayLevels;
    int colourType;
    int bitDepth;
};

class PngWriter : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngWriter, WritesTheDepthAndResolutionAndReadsBackExactly) {
    const PngCase c = GetParam();
    Image image = MakePicture(31, 17, c.bpp, c.grayLevels);
    image.SetResolution(200, 75);
    Status status;
    const auto png = EncodeToBytes(imgkit::EncodePng, image, &status);
    ASSERT_TRUE(status.ok()) << status.error();

    const auto header = ChunkData(png, "IHDR");
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(Be32(&header[0]), 31u);
    EXPECT_EQ(Be32(&header[4]), 17u);
    EXPECT_EQ(header[8], c.bitDepth);
    EXPECT_EQ(header[9], c.colourType);
    EXPECT_EQ(header[12], 0) << "interlaced";
    const auto phys = ChunkData(png, "pHYs");
    ASSERT_EQ(phys.size(), 9u);
    EXPECT_EQ(Be32(&phys[0]), uint32_t(image.XPelsPerMeter()));
    EXPECT_EQ(Be32(&phys[4]), uint32_t(image.YPelsPerMeter()));
    EXPECT_EQ(phys[8], 1) << "unit is the metre";
    EXPECT_EQ(ChunkData(png, "PLTE").size(), c.colourType == 3 ? (3u << c.bpp) : 0u);

    Image decoded;
    ASSERT_TRUE(imgkit::DecodePng(png.data(), png.size(), decoded).ok());
    EXPECT_EQ(decoded.Bpp(), c.colourType == 3 ? c.bpp : c.colourType == 0 ? 8 : 24);
    if (c.colourType == 3) {
        EXPECT_EQ(decoded.Palette(), image.Palette());
        EXPECT_EQ(TopDownIndices(decoded), TopDownIndices(image));
    }
    EXPECT_EQ(TopDownRgb(decoded), TopDownRgb(image));

    TempDir dir;
    const std::string file = dir.File("picture.png");
    WriteBytes(file, png);
    for (const auto& reader : {DecodeWithPil(file, dir), DecodeWithImageMagick(file, dir)}) {
        if (reader) {
            EXPECT_EQ(reader->width, 31);
            EXPECT_EQ(reader->height, 17);
            EXPECT_EQ(reader->rgb, TopDownRgb(image));
        }
    }
    if (auto dpi = PilReport(file, "print(round(im.info['dpi'][0]), round(im.info['dpi'][1]))")) {
        EXPECT_EQ(*dpi, "200 75\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, PngWriter,
                         ::testing::Values(PngCase{1, false, 3, 1}, PngCase{4, false, 3, 4},
                                           PngCase{8, false, 3, 8}, PngCase{1, true, 0, 1},
                                           PngCase{4, true, 0, 4}, PngCase{8, true, 0, 8},
                                           PngCase{24, false, 2, 8}),
                         [](const auto& testInfo) {
                             return std::to_string(testInfo.param.bpp) +
                                    (testInfo.param.grayLevels ? "BitGray" : "Bit");
                         });

}  // namespace
}  // namespace codectest
