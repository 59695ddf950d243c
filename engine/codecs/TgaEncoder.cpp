#include <array>
#include <vector>

#include "common/ByteOrder.h"
#include "engine/codecs/Encoders.h"
#include "engine/codecs/RowStream.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

constexpr int kMaxSide = 0xFFFF;
constexpr int kMapEntries = 256;
constexpr uint8_t kColourMapped = 1;
constexpr uint8_t kTrueColour = 2;

std::array<uint8_t, 18> MakeHeader(int width, int height, int bpp) {
    const bool mapped = bpp == 8;
    std::array<uint8_t, 18> header{};
    header[1] = mapped ? 1 : 0;  // colour map present
    header[2] = mapped ? kColourMapped : kTrueColour;
    if (mapped) {
        common::PutLe16(&header[5], kMapEntries);
        header[7] = 24;  // bits per map entry
    }
    common::PutLe16(&header[12], static_cast<uint32_t>(width));
    common::PutLe16(&header[14], static_cast<uint32_t>(height));
    header[16] = static_cast<uint8_t>(bpp);
    // Rows from the top down. Readers disagree on the bottom-up order: some hand it on as an
    // orientation tag instead of turning the rows. 32 bits: 8 of them alpha.
    header[17] = bpp == 32 ? 0x28 : 0x20;
    return header;
}

std::vector<uint8_t> MakeColourMap(const Image& image) {
    std::vector<uint8_t> map(kMapEntries * 3, 0);
    const auto& palette = image.Palette();
    for (size_t i = 0; i < palette.size() && i < kMapEntries; ++i) {
        map[i * 3] = palette[i].blue;
        map[i * 3 + 1] = palette[i].green;
        map[i * 3 + 2] = palette[i].red;
    }
    return map;
}

// The file from its header on; `topRow(y)` gives row y from the top, null when it cannot be had.
// `alpha`: the rows are blue, green, red, alpha (32 bits).
template <typename TopRow>
Status WriteTga(int width, int height, const Image* mapped, TopRow topRow, FILE* out,
                bool alpha = false) {
    if (width > kMaxSide || height > kMaxSide) {
        return Status::Fail("TGA: width and height must be at most 65535 pixels");
    }
    const int bpp = mapped != nullptr ? 8 : alpha ? 32 : 24;
    const auto header = MakeHeader(width, height, bpp);
    if (std::fwrite(header.data(), 1, header.size(), out) != header.size()) {
        return Status::Fail("TGA: cannot write the file");
    }
    if (mapped != nullptr) {
        const auto map = MakeColourMap(*mapped);
        if (std::fwrite(map.data(), 1, map.size(), out) != map.size()) {
            return Status::Fail("TGA: cannot write the file");
        }
    }
    const size_t rowBytes = size_t(width) * size_t(bpp / 8);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = topRow(y);
        if (row == nullptr) {
            return Status::Fail("TGA: the picture's rows could not be had");
        }
        if (std::fwrite(row, 1, rowBytes, out) != rowBytes) {
            return Status::Fail("TGA: cannot write the file");
        }
    }
    return Status::Ok();
}

}  // namespace

Status EncodeTgaRows(RowStream& rows, FILE* out) {
    return WriteTga(rows.Width(), rows.Height(), nullptr, [&rows](int y) { return rows.Row(y); },
                    out, rows.HasAlpha());
}

Status EncodeTga(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("TGA: the image is empty");
    }
    if (image.Bpp() != 8 && image.Bpp() != 24) {
        return Status::Fail("Bit depth must be 8 or 24");
    }
    const int last = image.Height() - 1;
    return WriteTga(image.Width(), image.Height(), image.Bpp() == 8 ? &image : nullptr,
                    [&image, last](int y) { return image.Row(last - y); }, out);
}

}  // namespace engine::codecs
