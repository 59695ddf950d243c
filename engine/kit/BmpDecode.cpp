/*
 * Decodes a bitmap file held in memory into an Image. ReadLayout must run first: it checks the
 * headers, masks, colour table and uncompressed pixel range against the file size and records them
 * in a BmpLayout, and CopyRows and UnpackRows then read without further bounds checks. DecodeBmp
 * fills a local picture through one of three routes (run-length expansion, channel unpacking or
 * plain row copy) and moves it into the caller's image only after that has succeeded.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/ByteOrder.h"
#include "engine/kit/Bmp.h"
#include "engine/kit/BmpRle.h"

namespace engine::kit {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kOs2v2HeaderSize = 64;
constexpr uint32_t kLargestHeaderSize = 4096;

// The layout keeps the file's raw number, so a value outside this list is possible; it matches no
// accepted combination in ReadLayout and is refused there.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// One colour channel of a 16- or 32-bit pixel: a contiguous run of bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Shifted down, an unbroken run of ones is one less than a power of two, so it shares no bit
    // with itself plus one. 0x7C00 gives shift 10, field 31 and 5 bits; 0x0500 gives field 5, and
    // 5 & 6 is not zero, so it is refused. A zero mask must leave early, as shifting by its 32
    // trailing zeros would be undefined.
    bool Set(uint32_t m) {
        mask = m;
        if (m == 0) {
            return true;  // channel absent: reads as 0
        }
        shift = std::countr_zero(m);
        const uint32_t field = m >> shift;
        if ((field & (field + 1)) != 0) {
            return false;  // holes in the mask
        }
        bits = std::popcount(field);
        return true;
    }

    // Wide channels keep their top 8 bits. Narrow ones are scaled with rounding so that their
    // maximum reaches 255: in 5 bits, 31 gives 255 and 16 gives (16 * 255 + 15) / 31 = 132.
    uint8_t Read(uint32_t pixel) const {
        if (bits == 0) {
            return 0;
        }
        const uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) {
            return uint8_t(v >> (bits - 8));
        }
        const uint32_t top = (uint32_t{1} << bits) - 1;
        return uint8_t((v * 255 + top / 2) / top);
    }
};

// Offsets count from the start of the file. The values can be relied on only once ReadLayout has
// returned success.
struct BmpLayout {
    uint32_t headerSize = 0;
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = kRgb;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t importantColours = 0;
    Channel red, green, blue;
    size_t paletteOffset = 0;
    size_t paletteEntrySize = 4;
    uint32_t paletteCount = 0;
    size_t dataOffset = 0;

    bool Compressed() const { return compression == kRle8 || compression == kRle4; }
    // Bytes of one uncompressed row in the file, without and with its padding.
    uint64_t RowBytes() const { return (uint64_t(width) * uint64_t(bitCount) + 7) / 8; }
    // Rows are padded to 4 bytes: three 24-bit pixels take 9 bytes and a stride of 12. The 64-bit
    // arithmetic keeps large widths from overflowing.
    uint64_t FileStride() const { return (RowBytes() + 3) & ~uint64_t{3}; }
};

Status Bad(const char* what) {
    return Status::Fail(std::string("BMP: ") + what);
}

Status ReadLayout(const uint8_t* data, size_t size, BmpLayout& b) {
    // The 4 extra bytes are the header size field read below; this also keeps size -
    // kFileHeaderSize from wrapping.
    if (size < kFileHeaderSize + 4) {
        return Bad("file too short");
    }
    if (data[0] != 'B' || data[1] != 'M') {
        return Bad("not a bitmap file");
    }
    b.dataOffset = common::GetLe32(data + 10);
    b.headerSize = common::GetLe32(data + 14);
    const bool core = b.headerSize == kCoreHeaderSize;
    // 16 bytes is the least that still holds the width, height and bit count.
    if (!core && (b.headerSize < 16 || b.headerSize > kLargestHeaderSize)) {
        return Bad("unknown information header");
    }
    if (b.headerSize > size - kFileHeaderSize) {
        return Bad("file too short");
    }
    const uint8_t* h = data + kFileHeaderSize;
    uint32_t colourCount = 0;
    if (core) {
        b.width = int(common::GetLe16(h + 4));
        b.height = int(common::GetLe16(h + 6));
        b.bitCount = int(common::GetLe16(h + 10));
        b.paletteEntrySize = 3;
    } else {
        // Fields past a short OS/2 header read as zero.
        uint8_t info[kInfoHeaderSize] = {};
        std::memcpy(info, h, std::min<size_t>(b.headerSize, kInfoHeaderSize));
        const auto width = int32_t(common::GetLe32(info + 4));
        const auto height = int32_t(common::GetLe32(info + 8));
        // The smallest int32_t has no positive counterpart, so negating it below would overflow.
        if (width <= 0 || height == 0 || height == std::numeric_limits<int32_t>::min()) {
            return Bad("bad picture size");
        }
        b.width = width;
        b.topDown = height < 0;
        b.height = height < 0 ? -height : height;
        b.bitCount = int(common::GetLe16(info + 14));
        b.compression = common::GetLe32(info + 16);
        b.xPelsPerMeter = int32_t(common::GetLe32(info + 24));
        b.yPelsPerMeter = int32_t(common::GetLe32(info + 28));
        colourCount = common::GetLe32(info + 32);
        b.importantColours = common::GetLe32(info + 36);
    }
    // This catches zero sizes from the 12-byte header, whose unsigned 16-bit fields skip the
    // checks above.
    if (b.width <= 0 || b.height <= 0) {
        return Bad("bad picture size");
    }
    switch (b.bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return Bad("unsupported bits per pixel");
    }
    // In a 64-byte OS/2 header, compression 3 does not mean bit fields, so it must not reach the
    // mask code.
    const bool os2Compression = b.headerSize == kOs2v2HeaderSize && b.compression >= kBitFields;
    const bool fits = (b.compression == kRgb) || (b.compression == kRle8 && b.bitCount == 8) ||
                      (b.compression == kRle4 && b.bitCount == 4) ||
                      (b.compression == kBitFields && (b.bitCount == 16 || b.bitCount == 32));
    if (os2Compression || !fits) {
        return Bad("unsupported compression");
    }
    if (b.topDown && b.Compressed()) {
        return Bad("compressed pictures cannot be stored top-down");
    }

    b.paletteOffset = kFileHeaderSize + b.headerSize;
    if (b.compression == kBitFields) {
        // The masks sit at the same place whether they follow a 40-byte header or belong to one of
        // 52 bytes or more. Only in the first case do they push the colour table offset on by 12;
        // header sizes in between are refused.
        const uint8_t* masks = h + kInfoHeaderSize;
        if (b.headerSize < kInfoHeaderSize + 12) {
            // The three masks follow a 40-byte header.
            if (b.headerSize != kInfoHeaderSize || size - b.paletteOffset < 12) {
                return Bad("bit field masks missing");
            }
            b.paletteOffset += 12;
        }
        if (!b.red.Set(common::GetLe32(masks)) || !b.green.Set(common::GetLe32(masks + 4)) ||
            !b.blue.Set(common::GetLe32(masks + 8))) {
            return Bad("bit field masks are not contiguous");
        }
    } else if (b.bitCount == 16) {
        b.red.Set(0x7C00);
        b.green.Set(0x03E0);
        b.blue.Set(0x001F);
    } else if (b.bitCount == 32) {
        b.red.Set(0x00FF0000);
        b.green.Set(0x0000FF00);
        b.blue.Set(0x000000FF);
    }

    if (b.bitCount <= 8) {
        const uint32_t full = uint32_t{1} << b.bitCount;
        // A count of zero or one too large for the depth means a full table: 300 colours at 8 bits
        // reads 256 entries.
        b.paletteCount = (colourCount == 0 || colourCount > full) ? full : colourCount;
        if ((size - b.paletteOffset) / b.paletteEntrySize < b.paletteCount) {
            return Bad("colour table truncated");
        }
        // Zero stands for every entry, so an impossible count falls back to that.
        if (b.importantColours > full) {
            b.importantColours = 0;
        }
    } else {
        b.importantColours = 0;
    }
    // A start before the end of the file also keeps size - b.dataOffset from wrapping, here and in
    // DecodeBmp.
    if (b.dataOffset < b.paletteOffset || b.dataOffset >= size) {
        return Bad("pixel data offset out of range");
    }
    // Uncompressed rows must all be there (the last one may lack its padding); checked before
    // any memory is set aside for the picture.
    if (!b.Compressed()) {
        // Three 24-bit pixels by 2 rows need 12 + 9 = 21 bytes. Even the largest width and height
        // accepted above keep this sum within 64 bits.
        const uint64_t need = b.FileStride() * uint64_t(b.height - 1) + b.RowBytes();
        if (need > size - b.dataOffset) {
            return Bad("pixel data truncated");
        }
    }
    return Status::Ok();
}

// Copies uncompressed rows of 1, 4, 8 or 24 bits: the file's row layout is the image's.
// ReadLayout has made sure that every row is there.
void CopyRows(const uint8_t* data, const BmpLayout& b, Image& image) {
    const size_t stride = size_t(b.FileStride());
    const size_t used = size_t(b.RowBytes());
    const int tailBits = int((uint64_t(b.width) * uint64_t(b.bitCount)) % 8);
    for (int r = 0; r < b.height; ++r) {
        // Image row 0 is the bottom row, so bottom-up files map straight across and top-down ones
        // are mirrored.
        uint8_t* row = image.Row(b.topDown ? b.height - 1 - r : r);
        // Only the used bytes are copied, since the last row's padding may be absent from the
        // file.
        std::memcpy(row, data + size_t(r) * stride, used);
        if (tailBits != 0) {
            // Ten 1-bit pixels leave 2 tail bits, so the mask is 0xC0 and the 6 unused bits are
            // cleared.
            row[used - 1] &= uint8_t(0xFF << (8 - tailBits));  // bits past the last pixel
        }
    }
}

// Turns 16- or 32-bit rows into the image's 24-bit rows through the channel masks.
void UnpackRows(const uint8_t* data, const BmpLayout& b, Image& image) {
    // Pixels are stored blue first, and whatever bits the three masks do not cover, such as a
    // fourth channel, are dropped.
    const size_t bytesPerPixel = size_t(b.bitCount) / 8;
    const size_t stride = size_t(b.FileStride());
    for (int r = 0; r < b.height; ++r) {
        const uint8_t* src = data + size_t(r) * stride;
        uint8_t* dst = image.Row(b.topDown ? b.height - 1 - r : r);
        for (int x = 0; x < b.width; ++x, src += bytesPerPixel, dst += 3) {
            const uint32_t pixel = bytesPerPixel == 2 ? common::GetLe16(src) : common::GetLe32(src);
            dst[0] = b.blue.Read(pixel);
            dst[1] = b.green.Read(pixel);
            dst[2] = b.red.Read(pixel);
        }
    }
}

// The divisor is the number of inches in a metre, and the result is rounded to nearest: 2835 gives
// 72.
int PelsPerMeterToDpi(int32_t ppm) {
    return int(std::floor(double(ppm) / 39.37007874015748 + 0.5));
}

}  // namespace

Status DecodeBmp(const uint8_t* data, size_t size, Image& out) {
    if (data == nullptr) {
        return Bad("no data");
    }
    BmpLayout b;
    if (Status s = ReadLayout(data, size, b); !s) {
        return s;
    }
    Image picture;
    const int depth = b.bitCount > 8 ? 24 : b.bitCount;
    if (Status s = picture.Create(b.width, b.height, depth); !s) {
        return s;
    }
    if (depth <= 8) {
        std::vector<Rgbq>& palette = picture.Palette();
        // Entries the file does not supply stay black, so a 4-bit file with 10 colours still has
        // defined colours for indexes 10 to 15.
        std::fill(palette.begin(), palette.end(), Rgbq{});
        const uint8_t* entry = data + b.paletteOffset;
        for (uint32_t i = 0; i < b.paletteCount; ++i, entry += b.paletteEntrySize) {
            palette[i] = Rgbq{entry[0], entry[1], entry[2], 0};
        }
        picture.SetImportantColours(b.importantColours);
    }
    const uint8_t* pixels = data + b.dataOffset;
    const size_t available = size - b.dataOffset;
    if (b.Compressed()) {
        // ReadLayout does not check the length of compressed data, so the expander is given the
        // number of bytes left in the file.
        if (Status s = bmp::ExpandRle(pixels, available, b.bitCount, picture); !s) {
            return s;
        }
    } else if (b.bitCount == 16 || b.bitCount == 32) {
        UnpackRows(pixels, b, picture);
    } else {
        CopyRows(pixels, b, picture);
    }
    out.TakePicture(std::move(picture));
    // The resolution goes on after the move, directly on the caller's image, and only when both
    // axes are positive.
    if (b.xPelsPerMeter > 0 && b.yPelsPerMeter > 0) {
        out.SetResolution(PelsPerMeterToDpi(b.xPelsPerMeter), PelsPerMeterToDpi(b.yPelsPerMeter));
    }
    return Status::Ok();
}

}  // namespace engine::kit
