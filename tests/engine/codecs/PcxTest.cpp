/*
 * Checks the PCX encoder in two ways. The parameterised test encodes a small picture at each
 * depth, checks header and palette bytes at their fixed offsets, then writes the file to a scratch
 * directory and compares what outside readers show with the source pixels. A second test feeds
 * single lines to the run-length coder and compares the exact bytes, so a coding fault shows up
 * apart from the header and plane layout.
 */
#include <gtest/gtest.h>

#include "engine/codecs/Encoders.h"
#include "engine/codecs/RunLength.h"
#include "tests/engine/codecs/CodecTestSupport.h"

namespace codectest {
namespace {

// Low byte first; the shift binds tighter than the OR. The caller must make sure that at + 1 is
// inside the file.
int Le16(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

struct PcxCase {
    int bpp;
    int bitsPerPlanePixel;
    int planes;
    bool brightFirst;  // palette entry 0 brighter than entry 1
};

class PcxWriter : public ::testing::TestWithParam<PcxCase> {};

TEST_P(PcxWriter, WritesPlanesThatReadersShowExactly) {
    const PcxCase c = GetParam();
    // One-bit pictures are black and white, as the engine makes them.
    Image image = MakePicture(27, 15, c.bpp, c.bpp == 1);
    // The swap leaves the pixel indices alone but exchanges the colours they show, so set bits now
    // stand for the darker entry.
    if (c.brightFirst) {
        std::swap(image.Palette()[0], image.Palette()[1]);
    }
    image.SetResolution(300, 150);
    Status status;
    const auto pcx = EncodeToBytes(engine::codecs::EncodePcx, image, &status);
    ASSERT_TRUE(status.ok()) << status.error();
    // The header takes 128 bytes; stopping here keeps the fixed offsets below inside the vector.
    ASSERT_GT(pcx.size(), 128u);
    EXPECT_EQ(pcx[0], 0x0A);
    EXPECT_EQ(pcx[1], 5) << "version";
    EXPECT_EQ(pcx[2], 1) << "run-length coding";
    EXPECT_EQ(pcx[3], c.bitsPerPlanePixel);
    EXPECT_EQ(Le16(pcx, 8), 26) << "last column";
    EXPECT_EQ(Le16(pcx, 10), 14) << "last row";
    EXPECT_EQ(Le16(pcx, 12), 300);
    EXPECT_EQ(Le16(pcx, 14), 150);
    EXPECT_EQ(pcx[65], c.planes);
    const int bytesPerLine = Le16(pcx, 66);
    EXPECT_EQ(bytesPerLine % 2, 0);
    // Bits are rounded up to whole bytes, then to an even count: 27 pixels at 1 bit give 4 bytes,
    // at 8 bits 27 become 28.
    EXPECT_EQ(bytesPerLine, ((27 * c.bitsPerPlanePixel + 7) / 8 + 1) / 2 * 2);
    if (c.bpp == 8) {
        ASSERT_GT(pcx.size(), 128u + 769u);
        // The 256-colour palette is the last 768 bytes, with its marker byte just before; entry 7
        // starts 21 bytes in.
        EXPECT_EQ(pcx[pcx.size() - 769], 0x0C) << "palette marker";
        EXPECT_EQ(pcx[pcx.size() - 768 + 3 * 7], image.Palette()[7].red);
    }
    if (c.bpp == 4) {
        EXPECT_EQ(pcx[16 + 3 * 5 + 2], image.Palette()[5].blue) << "header palette";
    }

    ScratchDir dir;
    const std::string file = dir.File("picture.pcx");
    WriteBytes(file, pcx);
    // ImageMagick shows every set bit of a one-plane, one-bit file as black, whatever the palette;
    // netpbm takes the header palette and PIL shows set bits as white.
    const bool magickAgrees = c.bpp != 1;
    for (const auto& reader : {DecodeWithPil(file, dir), DecodeWithNetpbm("pcxtoppm", file, dir),
                               magickAgrees ? DecodeWithImageMagick(file, dir) : std::nullopt}) {
        // A reader that gave no result is skipped, not failed.
        if (reader) {
            EXPECT_EQ(reader->width, 27);
            EXPECT_EQ(reader->height, 15);
            EXPECT_EQ(reader->rgb, TopDownRgb(image));
        }
    }
    if (auto dpi = PilReport(file, "print(*im.info['dpi'])")) {
        EXPECT_EQ(*dpi, "300 150\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, PcxWriter,
                         ::testing::Values(PcxCase{1, 1, 1, false}, PcxCase{1, 1, 1, true},
                                           PcxCase{4, 1, 4, false}, PcxCase{8, 8, 1, false},
                                           PcxCase{24, 8, 3, false}),
                         [](const auto& testInfo) {
                             // The two 1-bit cases need different suffixes, since test names must
                             // be unique.
                             return std::to_string(testInfo.param.bpp) +
                                    (testInfo.param.brightFirst ? "BitBrightFirst" : "Bit");
                         });

TEST(PcxRunLength, CodesRunsAndHighBytes) {
    struct Case {
        std::vector<uint8_t> line;
        std::vector<uint8_t> coded;
    };
    // One byte more than a count can hold: 63 go out as 0xFF, 7 and the one left over as a plain
    // 7.
    std::vector<uint8_t> long_run(64, 7);
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}},
        {{5, 5, 5, 9}, {0xC3, 5, 9}},
        {{0xC0}, {0xC1, 0xC0}},  // a high byte alone still needs a count
        {{0xFF, 0xFF}, {0xC2, 0xFF}},
        {long_run, {0xFF, 7, 7}},  // 63 is the longest run
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> coded;
        engine::codecs::pcx::AppendRunLength(c.line.data(), c.line.size(), coded);
        EXPECT_EQ(coded, c.coded);
    }
}

}  // namespace
}  // namespace codectest
