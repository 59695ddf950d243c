/*
 * Encodes pictures at 8 and 24 bits, checks the 18-byte header and the total size, and compares
 * what outside decoders show with the source pixels. A separate test gives the encoder 1-bit and
 * 4-bit pictures and expects an error and no bytes.
 */
#include <gtest/gtest.h>

#include "engine/codecs/Encoders.h"
#include "tests/engine/codecs/CodecTestSupport.h"

namespace codectest {
namespace {

class TgaWriter : public ::testing::TestWithParam<int> {};

TEST_P(TgaWriter, WritesUncompressedRowsThatReadersShowExactly) {
    const int bpp = GetParam();
    const Image image = MakePicture(23, 13, bpp);
    Status status;
    const auto tga = EncodeToBytes(engine::codecs::EncodeTga, image, &status);
    ASSERT_TRUE(status.ok()) << status.error();
    const size_t mapBytes = bpp == 8 ? 256 * 3 : 0;
    // Rows carry no padding: 18 + 768 + 299 = 1085 bytes at 8 bits, and 18 + 897 = 915 at 24.
    ASSERT_EQ(tga.size(), 18 + mapBytes + size_t(23 * 13 * bpp / 8));
    EXPECT_EQ(tga[1], bpp == 8 ? 1 : 0) << "colour map type";
    EXPECT_EQ(tga[2], bpp == 8 ? 1 : 2) << "uncompressed image type";
    // Little-endian: the shift binds before the OR, so bytes 0 and 1 read as 256.
    EXPECT_EQ(tga[5] | tga[6] << 8, bpp == 8 ? 256 : 0) << "map length";
    EXPECT_EQ(tga[12] | tga[13] << 8, 23);
    EXPECT_EQ(tga[14] | tga[15] << 8, 13);
    EXPECT_EQ(tga[16], bpp);

    ScratchDir dir;
    const std::string file = dir.File("picture.tga");
    WriteBytes(file, tga);
    for (const auto& reader : {DecodeWithPil(file, dir), DecodeWithImageMagick(file, dir)}) {
        if (reader) {
            EXPECT_EQ(reader->width, 23);
            EXPECT_EQ(reader->height, 13);
            EXPECT_EQ(reader->rgb, TopDownRgb(image));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, TgaWriter, ::testing::Values(8, 24), [](const auto& testInfo) {
    return std::to_string(testInfo.param) + "Bit";
});

// A plain test may share the fixture's name because the parameterised ones run under the prefix
// Depths/.
TEST(TgaWriter, RefusesOtherDepths) {
    for (const int bpp : {1, 4}) {
        Status status;
        const auto bytes =
            EncodeToBytes(engine::codecs::EncodeTga, MakePicture(6, 4, bpp), &status);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.error(), "Bit depth must be 8 or 24");
        EXPECT_TRUE(bytes.empty());
    }
}

}  // namespace
}  // namespace codectest
