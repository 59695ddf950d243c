#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "common/ByteOrder.h"
#include "engine/codecs/Encoders.h"
#include "engine/codecs/PixelRows.h"
#include "engine/codecs/RowStream.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

constexpr uint32_t kMagic = 0x59A66A95;
constexpr uint32_t kTypeStandard = 1;
constexpr uint32_t kMapNone = 0;
constexpr uint32_t kMapEqualRgb = 1;
constexpr uint32_t kMapEntries = 256;

// How the picture goes into the file: 24 bits as blue, green, red; the 8-bit gray scale as plain
// gray bytes; every other palette picture as 8-bit indices with a 256-entry colour map.
enum class RasKind { kTrueColour, kGray, kMapped };

RasKind KindOf(const Image& image) {
    if (image.Bpp() == 24) {
        return RasKind::kTrueColour;
    }
    return image.Bpp() == 8 && rows::HasLevelRamp(image) ? RasKind::kGray : RasKind::kMapped;
}

std::vector<uint8_t> MakeColourMap(const Image& image) {
    // All red values, then all green, then all blue.
    std::vector<uint8_t> map(kMapEntries * 3, 0);
    const auto& palette = image.Palette();
    for (size_t i = 0; i < palette.size() && i < kMapEntries; ++i) {
        map[i] = palette[i].red;
        map[kMapEntries + i] = palette[i].green;
        map[2 * kMapEntries + i] = palette[i].blue;
    }
    return map;
}

// The file from its header on. `image` is the picture for palette kinds (its map and indices);
// `topRow(y)` gives row y from the top of a true-colour or gray picture, null when it cannot be
// had.
template <typename TopRow>
Status WriteRas(int width, int height, RasKind kind, const Image* image, TopRow topRow,
                FILE* out) {
    const size_t bytesPerPixel = kind == RasKind::kTrueColour ? 3 : 1;
    const size_t used = size_t(width) * bytesPerPixel;
    const size_t lineBytes = used + (used & 1);  // rows end on a 16-bit boundary
    const uint64_t length = uint64_t(lineBytes) * uint64_t(height);
    if (length > std::numeric_limits<uint32_t>::max()) {
        return Status::Fail("Sun Raster: the picture is too large for the format");
    }

    std::vector<uint8_t> map;
    if (kind == RasKind::kMapped) {
        map = MakeColourMap(*image);
    }
    std::array<uint8_t, 32> header{};
    common::PutBe32(&header[0], kMagic);
    common::PutBe32(&header[4], static_cast<uint32_t>(width));
    common::PutBe32(&header[8], static_cast<uint32_t>(height));
    common::PutBe32(&header[12], kind == RasKind::kTrueColour ? 24 : 8);
    common::PutBe32(&header[16], static_cast<uint32_t>(length));
    common::PutBe32(&header[20], kTypeStandard);
    common::PutBe32(&header[24], kind == RasKind::kMapped ? kMapEqualRgb : kMapNone);
    common::PutBe32(&header[28], static_cast<uint32_t>(map.size()));
    if (std::fwrite(header.data(), 1, header.size(), out) != header.size() ||
        (!map.empty() && std::fwrite(map.data(), 1, map.size(), out) != map.size())) {
        return Status::Fail("Sun Raster: cannot write the file");
    }

    std::vector<uint8_t> line(lineBytes, 0);
    for (int y = 0; y < height; ++y) {
        if (kind == RasKind::kMapped) {
            rows::UnpackIndices(*image, height - 1 - y, line.data());
        } else {
            const uint8_t* row = topRow(y);
            if (row == nullptr) {
                return Status::Fail("Sun Raster: the picture's rows could not be had");
            }
            std::memcpy(line.data(), row, used);
        }
        if (std::fwrite(line.data(), 1, lineBytes, out) != lineBytes) {
            return Status::Fail("Sun Raster: cannot write the file");
        }
    }
    return Status::Ok();
}

}  // namespace

Status EncodeRasRows(RowStream& rows, FILE* out) {
    return WriteRas(rows.Width(), rows.Height(), RasKind::kTrueColour, nullptr,
                    [&rows](int y) { return rows.Row(y); }, out);
}

Status EncodeRas(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("Sun Raster: the image is empty");
    }
    const int last = image.Height() - 1;
    return WriteRas(image.Width(), image.Height(), KindOf(image), &image,
                    [&image, last](int y) { return image.Row(last - y); }, out);
}

}  // namespace engine::codecs
