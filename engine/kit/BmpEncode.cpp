/*
 * Writes a picture as an uncompressed BMP: 54 bytes of headers, then the colour table, then the
 * pixels. EncodeBmp gathers the fields, BmpHeaders lays them out through a small append-only
 * buffer, and the three blocks go out in file order. The stored rows are written as one block,
 * since the image already keeps them bottom-up and padded to 4 bytes, as BMP wants.
 */
#include <array>

#include "common/ByteOrder.h"
#include "engine/kit/Bmp.h"

namespace engine::kit {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

// Each Put writes at size_ and moves it on, so the order of calls is the file layout, and together
// they must not exceed kBmpHeadersSize bytes.
class HeaderBuffer {
public:
    void Put16(uint32_t v) {
        common::PutLe16(bytes_.data() + size_, v);
        size_ += 2;
    }
    void Put32(uint32_t v) {
        common::PutLe32(bytes_.data() + size_, v);
        size_ += 4;
    }
    const std::array<uint8_t, kBmpHeadersSize>& Bytes() const { return bytes_; }

private:
    std::array<uint8_t, kBmpHeadersSize> bytes_{};
    size_t size_ = 0;
};

bool WriteAll(const void* data, size_t size, FILE* out) {
    return size == 0 || std::fwrite(data, 1, size, out) == size;
}

}  // namespace

std::array<uint8_t, kBmpHeadersSize> BmpHeaders(const BmpHeaderFields& fields) {
    // Each table entry takes 4 bytes: 14 + 40 + 256 * 4 = 1078 for an 8-bit picture, 54 for a
    // 24-bit one.
    const uint32_t dataOffset = kFileHeaderSize + kInfoHeaderSize + fields.colours * 4;
    HeaderBuffer header;
    // Little-endian output puts the low byte first, so the file starts with 'B', then 'M'.
    header.Put16('B' | ('M' << 8));
    header.Put32(dataOffset + fields.pixelBytes);
    header.Put32(0);
    header.Put32(dataOffset);
    header.Put32(kInfoHeaderSize);
    header.Put32(uint32_t(fields.width));
    // A positive height tells readers that the rows run bottom-up.
    header.Put32(uint32_t(fields.height));
    header.Put16(1);
    header.Put16(uint32_t(fields.bpp));
    header.Put32(0);  // uncompressed
    header.Put32(fields.pixelBytes);
    header.Put32(uint32_t(fields.xPelsPerMeter));
    header.Put32(uint32_t(fields.yPelsPerMeter));
    header.Put32(fields.colours);
    header.Put32(fields.importantColours);
    return header.Bytes();
}

Status EncodeBmp(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("BMP: no picture to write");
    }
    if (out == nullptr) {
        return Status::Fail("BMP: no output file");
    }
    const uint32_t colours = image.IsPalette() ? uint32_t{1} << image.Bpp() : 0;
    const uint32_t paletteBytes = colours * 4;
    const size_t pixelBytes = image.BitsSize();
    BmpHeaderFields fields;
    fields.width = image.Width();
    fields.height = image.Height();
    fields.bpp = image.Bpp();
    fields.xPelsPerMeter = image.XPelsPerMeter();
    fields.yPelsPerMeter = image.YPelsPerMeter();
    fields.colours = colours;
    // A count above the table size becomes 0, which means that every colour matters.
    fields.importantColours = image.ImportantColours() <= colours ? image.ImportantColours() : 0;
    // The size limit keeps every picture far below 4 GiB.
    fields.pixelBytes = uint32_t(pixelBytes);
    const auto header = BmpHeaders(fields);

    std::array<uint8_t, 256 * 4> table{};
    const std::vector<Rgbq>& palette = image.Palette();
    // Entries missing from a short palette stay black, and the fourth byte stays 0.
    for (size_t i = 0; i < colours && i < palette.size(); ++i) {
        table[i * 4 + 0] = palette[i].blue;
        table[i * 4 + 1] = palette[i].green;
        table[i * 4 + 2] = palette[i].red;
    }

    // The flush brings out errors that buffered writes have not reported yet. The stream stays
    // open for the caller.
    if (!WriteAll(header.data(), header.size(), out) ||
        !WriteAll(table.data(), paletteBytes, out) || !WriteAll(image.Bits(), pixelBytes, out) ||
        std::fflush(out) != 0) {
        return Status::Fail("BMP: write failed");
    }
    return Status::Ok();
}

}  // namespace engine::kit
