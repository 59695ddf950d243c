#include <array>

#include "common/ByteOrder.h"
#include "engine/kit/Bmp.h"

namespace engine::kit {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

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
    const uint8_t* Data() const { return bytes_.data(); }
    size_t Size() const { return size_; }

private:
    std::array<uint8_t, kFileHeaderSize + kInfoHeaderSize> bytes_{};
    size_t size_ = 0;
};

bool WriteAll(const void* data, size_t size, FILE* out) {
    return size == 0 || std::fwrite(data, 1, size, out) == size;
}

}  // namespace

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
    const uint32_t dataOffset = kFileHeaderSize + kInfoHeaderSize + paletteBytes;
    // The size limit keeps every picture far below 4 GiB.
    const auto fileSize = uint32_t(dataOffset + pixelBytes);

    HeaderBuffer header;
    header.Put16('B' | ('M' << 8));
    header.Put32(fileSize);
    header.Put32(0);
    header.Put32(dataOffset);
    header.Put32(kInfoHeaderSize);
    header.Put32(uint32_t(image.Width()));
    header.Put32(uint32_t(image.Height()));
    header.Put16(1);
    header.Put16(uint32_t(image.Bpp()));
    header.Put32(0);  // uncompressed
    header.Put32(uint32_t(pixelBytes));
    header.Put32(uint32_t(image.XPelsPerMeter()));
    header.Put32(uint32_t(image.YPelsPerMeter()));
    header.Put32(colours);
    header.Put32(image.ImportantColours() <= colours ? image.ImportantColours() : 0);

    std::array<uint8_t, 256 * 4> table{};
    const std::vector<Rgbq>& palette = image.Palette();
    for (size_t i = 0; i < colours && i < palette.size(); ++i) {
        table[i * 4 + 0] = palette[i].blue;
        table[i * 4 + 1] = palette[i].green;
        table[i * 4 + 2] = palette[i].red;
    }

    if (!WriteAll(header.Data(), header.Size(), out) ||
        !WriteAll(table.data(), paletteBytes, out) || !WriteAll(image.Bits(), pixelBytes, out) ||
        std::fflush(out) != 0) {
        return Status::Fail("BMP: write failed");
    }
    return Status::Ok();
}

}  // namespace engine::kit
