/*
 * Encodes small pictures as Sun raster bytes, checks the 32-byte big-endian header field by field,
 * then has outside decoders read the same bytes back from a scratch file. A parameter table pairs
 * the input depth with the depth and map type expected in the header, and one test body runs over
 * it. Comparing decoded pixels with the source covers row order and palette as well as layout.
 */
#include <gtest/gtest.h>

#include "common/ByteOrder.h"
#include "engine/codecs/Encoders.h"
#include "tests/engine/codecs/CodecTestSupport.h"

namespace codectest {
namespace {

struct RasCase {
    int bpp;
    bool grayLevels;
    // The depth expected in the file, which can differ from bpp: 4-bit and 1-bit pictures come out
    // as 8.
    uint32_t depth;
    uint32_t mapType;
    int pnmChannels;  // what netpbm makes of it
};

class RasWriter : public ::testing::TestWithParam<RasCase> {};

TEST_P(RasWriter, WritesTheStandardTypeEveryReaderAgreesOn) {
    const RasCase c = GetParam();
    const Image image = MakePicture(21, 11, c.bpp, c.grayLevels);
    Status status;
    const auto ras = EncodeToBytes(engine::codecs::EncodeRas, image, &status);
    ASSERT_TRUE(status.ok()) << status.error();
    ASSERT_GE(ras.size(), 32u);
    EXPECT_EQ(common::GetBe32(ras.data() + 0), 0x59A66A95u);
    EXPECT_EQ(common::GetBe32(ras.data() + 4), 21u);
    EXPECT_EQ(common::GetBe32(ras.data() + 8), 11u);
    EXPECT_EQ(common::GetBe32(ras.data() + 12), c.depth);
    // Rows are padded to an even byte count: 63 bytes become 64 at depth 24, and 21 become 22 at
    // depth 8.
    const uint32_t line = (21 * c.depth / 8 + 1) / 2 * 2;
    EXPECT_EQ(common::GetBe32(ras.data() + 16), line * 11) << "data length";
    EXPECT_EQ(common::GetBe32(ras.data() + 20), 1u) << "standard type";
    EXPECT_EQ(common::GetBe32(ras.data() + 24), c.mapType);
    // The map length is taken from the header itself, so a wrong length or stray trailing bytes
    // fail here.
    EXPECT_EQ(ras.size(), 32 + common::GetBe32(ras.data() + 28) + line * 11);

    ScratchDir dir;
    const std::string file = dir.File("picture.ras");
    WriteBytes(file, ras);
    if (auto netpbm = DecodeWithNetpbm("rasttopnm", file, dir)) {
        EXPECT_EQ(netpbm->channels, c.pnmChannels);
        EXPECT_EQ(netpbm->rgb, TopDownRgb(image));
    }
    for (const auto& reader : {DecodeWithPil(file, dir), DecodeWithImageMagick(file, dir)}) {
        // An empty result skips the comparison instead of failing it.
        if (reader) {
            EXPECT_EQ(reader->width, 21);
            EXPECT_EQ(reader->height, 11);
            EXPECT_EQ(reader->rgb, TopDownRgb(image));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, RasWriter,
                         ::testing::Values(RasCase{24, false, 24, 0, 3}, RasCase{8, true, 8, 0, 1},
                                           RasCase{8, false, 8, 1, 3}, RasCase{4, false, 8, 1, 3},
                                           RasCase{1, true, 8, 1, 1}),
                         [](const auto& testInfo) {
                             return std::to_string(testInfo.param.bpp) +
                                    (testInfo.param.grayLevels ? "BitGray" : "Bit");
                         });

}  // namespace
}  // namespace codectest
