// Reads uncompressed BMP files for tests, without the engine's own code.

#include <algorithm>
#include <cstdlib>

#include "common/ByteOrder.h"
#include "tests/support/TestDocuments.h"

namespace testsupport {
namespace {

// Stores the reason if the caller asked for one and returns false, so a check can fail in a single
// return statement.
bool Fail(std::string* error, const std::string& text) {
    if (error) {
        *error = text;
    }
    return false;
}

}  // namespace

// Reads into a local result and moves it to *image only after each check has passed, so a failed
// read leaves the caller's image unchanged.
bool ReadBmp(const std::string& path, BmpImage* image, std::string* error) {
    const std::string content = ReadFile(path);
    const std::vector<uint8_t> bytes(content.begin(), content.end());
    // 14 bytes of file header and 40 of info header make 54, which covers every fixed offset read
    // below.
    if (bytes.size() < 14 + 40 || bytes[0] != 'B' || bytes[1] != 'M') {
        return Fail(error, "not a BMP file");
    }
    BmpImage result;
    result.fileSize = common::GetLe32(bytes.data() + 2);
    result.dataOffset = common::GetLe32(bytes.data() + 10);
    result.headerSize = common::GetLe32(bytes.data() + 14);
    if (result.headerSize < 40 || 14 + uint64_t(result.headerSize) > bytes.size()) {
        return Fail(error, "unsupported info header");
    }
    const auto width = int32_t(common::GetLe32(bytes.data() + 18));
    const auto height = int32_t(common::GetLe32(bytes.data() + 22));
    const uint32_t planes = common::GetLe16(bytes.data() + 26);
    result.bpp = int(common::GetLe16(bytes.data() + 28));
    result.compression = common::GetLe32(bytes.data() + 30);
    result.xPelsPerMeter = int32_t(common::GetLe32(bytes.data() + 38));
    result.yPelsPerMeter = int32_t(common::GetLe32(bytes.data() + 42));
    const uint32_t coloursUsed = common::GetLe32(bytes.data() + 46);
    // INT32_MIN has no positive counterpart in 32 bits, so std::abs further down would overflow.
    if (planes != 1 || width <= 0 || height == 0 || height == INT32_MIN) {
        return Fail(error, "bad dimensions");
    }
    if (result.bpp != 1 && result.bpp != 4 && result.bpp != 8 && result.bpp != 24 &&
        result.bpp != 32) {
        return Fail(error, "unsupported depth " + std::to_string(result.bpp));
    }
    if (result.compression != 0 && !(result.compression == 3 && result.bpp == 32)) {
        return Fail(error, "compressed BMP");
    }
    result.width = width;
    // A negative height marks rows stored from the top down.
    result.topDown = height < 0;
    result.height = std::abs(height);

    if (result.bpp <= 8) {
        // A count of zero stands for the full palette, for example 16 entries at 4 bits.
        const uint32_t entries = coloursUsed ? coloursUsed : (1u << result.bpp);
        const uint64_t paletteAt = 14 + uint64_t(result.headerSize);
        if (entries > 256 || paletteAt + uint64_t(entries) * 4 > bytes.size()) {
            return Fail(error, "palette out of range");
        }
        for (uint32_t i = 0; i < entries; ++i) {
            const size_t at = size_t(paletteAt) + i * 4;
            // Entries are stored as blue, green, red and a spare byte, and are turned into
            // 0xRRGGBB.
            result.palette.push_back(uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 1]) << 8 |
                                     bytes[at]);
        }
    }
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
    // * 4 = 12 bytes. The 64-bit arithmetic holds even the largest width times the largest height.
    const uint64_t stride = (uint64_t(result.width) * uint64_t(result.bpp) + 31) / 32 * 4;
    const uint64_t dataSize = stride * uint64_t(result.height);
    if (uint64_t(result.dataOffset) + dataSize > bytes.size()) {
        return Fail(error, "pixel data truncated");
    }
    result.stride = size_t(stride);
    result.rows.assign(bytes.begin() + result.dataOffset,
                       bytes.begin() + result.dataOffset + ptrdiff_t(dataSize));
    *image = std::move(result);
    return true;
}

// Returns -1 outside the image or when the depth has no palette.
int BmpImage::Index(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || bpp > 8) {
        return -1;
    }
    // In a bottom-up file of height 10, y = 0 is stored row 9.
    const int storedRow = topDown ? y : height - 1 - y;
    const uint8_t* row = rows.data() + size_t(storedRow) * stride;
    switch (bpp) {
        case 1:
            // The leftmost pixel is in the highest bit: x = 9 is bit 6 of byte 1.
            return (row[x / 8] >> (7 - x % 8)) & 1;
        case 4:
            return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xf;
        default:
            return row[x];
    }
}

Rgb BmpImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    if (bpp <= 8) {
        const int index = Index(x, y);
        // An index beyond a short palette gives 0, as does a position outside the image, so
        // neither can be told from black.
        return size_t(index) < palette.size() ? palette[size_t(index)] : 0;
    }
    const int storedRow = topDown ? y : height - 1 - y;
    const uint8_t* p = rows.data() + size_t(storedRow) * stride + size_t(x) * size_t(bpp / 8);
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Returns the largest difference in a single channel, not the sum: 0x102030 and 0x112530 differ by
// 1, 5 and 0, which gives 5.
int ColourDistance(Rgb a, Rgb b) {
    int largest = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
        largest = std::max(largest, d);
    }
    return largest;
}

}  // namespace testsupport
