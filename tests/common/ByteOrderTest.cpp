#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/ByteOrder.h"

namespace {

struct Width {
    size_t count;
    uint32_t value;
    std::array<uint8_t, 4> littleEndian;  // the first `count` bytes count
};

// Every width from one byte to four, the odd ones too (a TIFF field may be read with 1 or 3),
// each with its top bit set so that a sign extension shows.
const Width kWidths[] = {
    {1, 0xF1, {0xF1}},
    {2, 0xF1E2, {0xE2, 0xF1}},
    {3, 0xF1E2D3, {0xD3, 0xE2, 0xF1}},
    {4, 0xF1E2D3C4, {0xC4, 0xD3, 0xE2, 0xF1}},
};

// At an odd offset of an odd-sized buffer, so that nothing depends on alignment, and with the
// bytes around the field checked untouched.
TEST(ByteOrder, EveryWidthBothWaysAtAnOddOffset) {
    for (const Width& w : kWidths) {
        std::array<uint8_t, 7> buffer;
        buffer.fill(0xAA);
        // Bits above the field must not reach the buffer.
        const uint32_t above = w.count < 4 ? 0xFFFFFFFFu << (8 * w.count) : 0;
        common::PutLe(buffer.data() + 1, w.value | above, w.count);
        for (size_t i = 0; i < w.count; ++i) {
            EXPECT_EQ(buffer[1 + i], w.littleEndian[i]) << w.count << " bytes, byte " << i;
        }
        EXPECT_EQ(buffer[0], 0xAA);
        EXPECT_EQ(buffer[1 + w.count], 0xAA) << "wrote past " << w.count << " bytes";
        EXPECT_EQ(common::GetLe(buffer.data() + 1, w.count), w.value);

        buffer.fill(0xAA);
        common::PutBe(buffer.data() + 1, w.value | above, w.count);
        for (size_t i = 0; i < w.count; ++i) {
            EXPECT_EQ(buffer[1 + i], w.littleEndian[w.count - 1 - i]) << w.count << " bytes";
        }
        EXPECT_EQ(buffer[1 + w.count], 0xAA) << "wrote past " << w.count << " bytes";
        EXPECT_EQ(common::GetBe(buffer.data() + 1, w.count), w.value);
    }
}

TEST(ByteOrder, NamedWidthsMatchTheFileFormats) {
    uint8_t bytes[4] = {};
    common::PutLe16(bytes, 'B' | 'M' << 8);  // a BMP's signature
    EXPECT_EQ(std::string(bytes, bytes + 2), "BM");
    common::PutBe32(bytes, 0x59A66A95);  // a Sun raster's magic number
    EXPECT_EQ(bytes[0], 0x59);
    EXPECT_EQ(bytes[3], 0x95);
    EXPECT_EQ(common::GetBe32(bytes), 0x59A66A95u);
    EXPECT_EQ(common::GetLe32(bytes), 0x956AA659u);
    EXPECT_EQ(common::GetBe16(bytes + 1), 0xA66Au);
    EXPECT_EQ(common::GetLe16(bytes + 1), 0x6AA6u);
    common::PutLe32(bytes, 0x04034B50);  // a zip entry's signature
    EXPECT_EQ(std::string(bytes, bytes + 4), "PK\x03\x04");
    common::PutBe16(bytes, 0x1234);
    EXPECT_EQ(common::GetBe16(bytes), 0x1234u);
}

TEST(ByteOrder, AppendsToTextAndToByteVectorsAlike) {
    std::string text = "x";
    std::vector<uint8_t> bytes = {'x'};
    common::AppendLe32(text, 0xFF80017F);
    common::AppendLe32(bytes, 0xFF80017F);
    common::AppendLe16(text, 0xBEEF);
    common::AppendLe16(bytes, 0xBEEF);
    const std::vector<uint8_t> expected = {'x', 0x7F, 0x01, 0x80, 0xFF, 0xEF, 0xBE};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.end()), expected);
}

}  // namespace
