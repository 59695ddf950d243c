/*
 * Describes a picture as the bitmap inside a metafile record. DibPictureOf copies the facts from
 * an image, DibLayoutOf turns them into byte sizes, and WriteDibInfo writes the header and colour
 * table. DibLayoutOf must succeed first, since the record builders store its sizes ahead of the
 * bitmap.
 */
#include "engine/metafile/Dib.h"

namespace engine::metafile {

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
// Room left in a 32-bit record size for the record's own fields and the header.
constexpr uint64_t kMaxDibBytes = (uint64_t{1} << 32) - 4096;

bool IsPalette(const DibPicture& picture) {
    return picture.bpp <= 8;
}

uint32_t ColourCount(const DibPicture& picture) {
    return IsPalette(picture) ? uint32_t{1} << picture.bpp : 0;
}

}  // namespace

DibPicture DibPictureOf(const kit::Image& picture) {
    DibPicture dib;
    dib.width = picture.Width();
    dib.height = picture.Height();
    dib.bpp = picture.Bpp();
    dib.xPelsPerMeter = picture.XPelsPerMeter();
    dib.yPelsPerMeter = picture.YPelsPerMeter();
    dib.palette = picture.Palette();
    return dib;
}

bool DibLayoutOf(const DibPicture& picture, DibLayout& layout) {
    if (picture.width <= 0 || picture.height <= 0) {
        return false;
    }
    // Summed in 64 bits and checked before narrowing. 100 x 50 at 24 bits: stride 300, bits 15000,
    // info 40; at 8 bits the info is 40 + 4 x 256 = 1064.
    const uint64_t bits = uint64_t(picture.Stride()) * uint64_t(picture.height);
    const uint64_t info = kInfoHeaderSize + 4 * uint64_t(ColourCount(picture));
    if (bits + info > kMaxDibBytes) {
        return false;
    }
    layout.infoSize = uint32_t(info);
    layout.bitsSize = uint32_t(bits);
    return true;
}

void WriteDibInfo(const DibPicture& picture, const DibLayout& layout, ByteWriter& out) {
    const uint32_t colours = ColourCount(picture);
    out.U32(kInfoHeaderSize);
    out.I32(picture.width);
    out.I32(picture.height);  // positive: rows bottom-up
    out.U16(1);               // planes
    out.U16(uint16_t(picture.bpp));
    out.U32(0);  // BI_RGB
    out.U32(layout.bitsSize);
    out.I32(picture.xPelsPerMeter);
    out.I32(picture.yPelsPerMeter);
    out.U32(colours);
    out.U32(0);  // every colour is important
    const auto& palette = picture.palette;
    // A short palette is filled up with default entries, so the table keeps the length counted in
    // infoSize. Blue is the lowest byte: pure red is stored as 00 00 FF 00.
    for (uint32_t i = 0; i < colours; ++i) {
        const kit::Rgbq entry = i < palette.size() ? palette[i] : kit::Rgbq{};
        out.U32(uint32_t(entry.blue) | uint32_t(entry.green) << 8 | uint32_t(entry.red) << 16);
    }
}

}  // namespace engine::metafile
