#include "engine/metafile/Dib.h"

namespace engine::metafile {

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
// Room left in a 32-bit record size for the record's own fields and the header.
constexpr uint64_t kMaxDibBytes = (uint64_t{1} << 32) - 4096;

uint32_t ColourCount(const kit::Image& picture) {
    return picture.IsPalette() ? uint32_t{1} << picture.Bpp() : 0;
}

}  // namespace

bool DibLayoutOf(const kit::Image& picture, DibLayout& layout) {
    if (!picture.IsValid()) {
        return false;
    }
    const uint64_t bits = uint64_t(picture.Stride()) * uint64_t(picture.Height());
    const uint64_t info = kInfoHeaderSize + 4 * uint64_t(ColourCount(picture));
    if (bits != picture.BitsSize() || bits + info > kMaxDibBytes) {
        return false;
    }
    layout.infoSize = uint32_t(info);
    layout.bitsSize = uint32_t(bits);
    return true;
}

void WriteDibInfo(const kit::Image& picture, const DibLayout& layout, ByteWriter& out) {
    const uint32_t colours = ColourCount(picture);
    out.U32(kInfoHeaderSize);
    out.I32(picture.Width());
    out.I32(picture.Height());  // positive: rows bottom-up
    out.U16(1);                 // planes
    out.U16(uint16_t(picture.Bpp()));
    out.U32(0);  // BI_RGB
    out.U32(layout.bitsSize);
    out.I32(picture.XPelsPerMeter());
    out.I32(picture.YPelsPerMeter());
    out.U32(colours);
    out.U32(0);  // every colour is important
    const auto& palette = picture.Palette();
    for (uint32_t i = 0; i < colours; ++i) {
        const kit::Rgbq entry = i < palette.size() ? palette[i] : kit::Rgbq{};
        out.U32(uint32_t(entry.blue) | uint32_t(entry.green) << 8 | uint32_t(entry.red) << 16);
    }
}

}  // namespace engine::metafile
