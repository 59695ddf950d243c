/*
 * Writes pictures as PCX: a 128-byte header, then run-length coded rows from the top down, then a
 * 256-colour palette for 8-bit pictures. LayoutOf settles the planes and line length once, and the
 * header, the splitting and the coding all work from that one layout, so they agree. EncodePcx
 * takes an image in memory of 1, 4, 8 or 24 bits, while EncodePcxRows pulls 24-bit rows from a
 * stream one at a time. Both stop at the first failure and leave in the file what was already
 * written.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "common/ByteOrder.h"
#include "engine/codecs/Encoders.h"
#include "engine/codecs/PixelRows.h"
#include "engine/codecs/RowStream.h"
#include "engine/codecs/RunLength.h"

namespace engine::codecs {

using kit::Image;
using kit::Rgbq;
using kit::Status;

namespace {

constexpr uint32_t kMaxField = 0xFFFF;
constexpr uint8_t kPaletteMarker = 0x0C;

struct PcxLayout {
    int bitsPerPlanePixel = 8;
    int planes = 1;
    size_t bytesPerLine = 0;  // per plane, always even
};

// 8 bits takes the default branch and keeps the one 8-bit plane set in the struct. The line is
// rounded up to whole bytes and then to an even count: 17 pixels at 1 bit need 3 bytes and get 4,
// and 5 pixels at 24 bits get 6 bytes in each plane.
PcxLayout LayoutOf(int width, int bpp) {
    PcxLayout layout;
    switch (bpp) {
        case 1:
            layout.bitsPerPlanePixel = 1;
            layout.planes = 1;
            break;
        case 4:
            layout.bitsPerPlanePixel = 1;
            layout.planes = 4;
            break;
        case 24:
            layout.planes = 3;
            break;
        default:
            break;
    }
    const size_t bits = size_t(width) * size_t(layout.bitsPerPlanePixel);
    const size_t bytes = (bits + 7) / 8;
    layout.bytesPerLine = bytes + (bytes & 1);
    return layout;
}

// The weights add up to 1024, so white gives 261120. The sum is left unscaled because it only
// serves to compare two colours.
int Brightness(const Rgbq& entry) {
    return 306 * entry.red + 601 * entry.green + 117 * entry.blue;
}

// One-bit files: readers that ignore the header palette show a set bit as white, so the bits are
// stored such that 1 picks the brighter of the two colours.
bool InvertsBits(const Image& image) {
    // Two equally bright colours leave the bits alone, and the size test must come before the
    // palette is indexed.
    const auto& palette = image.Palette();
    return image.Bpp() == 1 && palette.size() >= 2 &&
           Brightness(palette[0]) > Brightness(palette[1]);
}

uint16_t ClampDpi(int dpi) {
    return static_cast<uint16_t>(std::clamp(dpi, 0, int(kMaxField)));
}

// What the header says of a picture: its size and resolution, and for 1 and 4 bits the palette
// (null for the other depths) and whether the bits are stored inverted.
struct PcxPicture {
    int width = 0;
    int height = 0;
    int xDpi = 0;
    int yDpi = 0;
    const std::vector<Rgbq>* palette = nullptr;
    bool invertsBits = false;
};

std::array<uint8_t, 128> MakeHeader(const PcxPicture& picture, const PcxLayout& layout) {
    std::array<uint8_t, 128> header{};
    header[0] = 0x0A;  // ZSoft
    header[1] = 5;     // version 3.0 and later, with a palette
    header[2] = 1;     // run-length coding
    header[3] = static_cast<uint8_t>(layout.bitsPerPlanePixel);
    // The header holds the last column and row, counted from zero, rather than the size. The first
    // column and row, in bytes 4 to 7, stay zero.
    common::PutLe16(&header[8], static_cast<uint32_t>(picture.width - 1));
    common::PutLe16(&header[10], static_cast<uint32_t>(picture.height - 1));
    common::PutLe16(&header[12], ClampDpi(picture.xDpi));
    common::PutLe16(&header[14], ClampDpi(picture.yDpi));
    // Gives the reference something lasting to bind to when there is no palette; the loop then
    // runs zero times and the header's colours stay black.
    static const std::vector<Rgbq> kNoPalette;
    const auto& palette = picture.palette != nullptr ? *picture.palette : kNoPalette;
    const size_t swap = picture.invertsBits ? 1 : 0;
    for (size_t i = 0; i < palette.size() && i < 16; ++i) {
        // With swap at 1 the index flips its lowest bit, so entry 0 takes colour 1 and entry 1
        // takes colour 0. This has to go with the bit inversion in SplitIntoPlanes, or the two
        // colours would trade places.
        const Rgbq& entry = palette[i ^ swap];
        header[16 + i * 3] = entry.red;
        header[17 + i * 3] = entry.green;
        header[18 + i * 3] = entry.blue;
    }
    header[65] = static_cast<uint8_t>(layout.planes);
    common::PutLe16(&header[66], static_cast<uint32_t>(layout.bytesPerLine));
    common::PutLe16(&header[68], 1);  // colour or black and white palette
    return header;
}

// Red, green and blue planes, each `line` bytes long, of one row of blue, green, red pixels; the
// padding byte of an odd width stays as it is (zero).
void SplitColourRow(const uint8_t* row, int width, size_t line, uint8_t* planes) {
    // For a width of 5 and a line of 6, red fills bytes 0 to 4, green 6 to 10 and blue 12 to 16;
    // bytes 5, 11 and 17 are not touched.
    for (int x = 0; x < width; ++x) {
        planes[x] = row[x * 3 + 2];
        planes[line + size_t(x)] = row[x * 3 + 1];
        planes[2 * line + size_t(x)] = row[x * 3];
    }
}

// Fills the planes of one stored row, plane after plane, each `bytesPerLine` long.
void SplitIntoPlanes(const Image& image, int storedRow, const PcxLayout& layout, uint8_t* planes) {
    const uint8_t* row = image.Row(storedRow);
    const int width = image.Width();
    const size_t line = layout.bytesPerLine;
    // The buffer still holds the previous row. The 4-bit case only sets bits, and no case writes
    // the padding byte, so both rely on this clearing.
    std::memset(planes, 0, line * size_t(layout.planes));
    switch (image.Bpp()) {
        case 1: {
            const size_t used = (size_t(width) + 7) / 8;
            std::memcpy(planes, row, used);
            if (InvertsBits(image)) {
                for (size_t i = 0; i < used; ++i) {
                    planes[i] = static_cast<uint8_t>(~planes[i]);
                }
            }
            // Inverting turns the unused bits of the last byte into ones, so they are cleared
            // afterwards. For a width of 10 the second byte keeps only its top two bits.
            if (width % 8 != 0) {
                planes[used - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
            }
            break;
        }
        case 4:
            // Bit p of each index goes to plane p, leftmost pixel in the highest bit. Index 5 at x
            // = 9 sets mask 0x40 in byte 1 of planes 0 and 2.
            for (int x = 0; x < width; ++x) {
                const uint8_t index = rows::IndexAt(row, x, 4);
                const auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
                for (int p = 0; p < 4; ++p) {
                    if ((index >> p) & 1) {
                        planes[size_t(p) * line + size_t(x >> 3)] |= bit;
                    }
                }
            }
            break;
        case 24:
            SplitColourRow(row, width, line, planes);
            break;
        default:
            std::memcpy(planes, row, size_t(width));
            break;
    }
}

// Always 769 bytes: the marker and 256 colours, with black for entries the palette lacks.
bool WritePaletteTrailer(const Image& image, FILE* out) {
    std::array<uint8_t, 1 + 256 * 3> trailer{};
    trailer[0] = kPaletteMarker;
    const auto& palette = image.Palette();
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
        trailer[1 + i * 3] = palette[i].red;
        trailer[2 + i * 3] = palette[i].green;
        trailer[3 + i * 3] = palette[i].blue;
    }
    return std::fwrite(trailer.data(), 1, trailer.size(), out) == trailer.size();
}

// Whether the picture fits the header's 16-bit fields.
bool FitsFormat(int width, int height, const PcxLayout& layout) {
    // A side of 65536 passes because the header stores it less one. At 8 and 24 bits the line
    // length is the tighter limit: a width of 65535 rounds up to 65536 bytes and is refused, so
    // 65534 is the widest.
    return uint32_t(width) <= kMaxField + 1 && uint32_t(height) <= kMaxField + 1 &&
           layout.bytesPerLine <= kMaxField;
}

// Run-length codes one row's planes, runs never crossing the end of a plane's line (which every
// reader accepts), and writes them.
bool WriteCodedRow(const uint8_t* planes, const PcxLayout& layout, std::vector<uint8_t>& coded,
                   FILE* out) {
    // Clearing keeps the capacity, so one buffer serves all rows.
    coded.clear();
    for (int p = 0; p < layout.planes; ++p) {
        pcx::AppendRunLength(planes + size_t(p) * layout.bytesPerLine, layout.bytesPerLine,
                             coded);
    }
    return std::fwrite(coded.data(), 1, coded.size(), out) == coded.size();
}

}  // namespace

Status EncodePcx(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("PCX: the image is empty");
    }
    const int bpp = image.Bpp();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
        return Status::Fail("PCX: unsupported bit depth " + std::to_string(bpp));
    }
    const PcxLayout layout = LayoutOf(image.Width(), bpp);
    if (!FitsFormat(image.Width(), image.Height(), layout)) {
        return Status::Fail("PCX: the picture is too large for the format");
    }

    // The palette is borrowed from the image and passed at every depth, so an 8-bit picture's
    // first sixteen colours appear in the header as well as in the trailer.
    const PcxPicture picture{image.Width(), image.Height(), image.XDpi(),
                             image.YDpi(),  &image.Palette(), InvertsBits(image)};
    const auto header = MakeHeader(picture, layout);
    if (std::fwrite(header.data(), 1, header.size(), out) != header.size()) {
        return Status::Fail("PCX: cannot write the file");
    }
    std::vector<uint8_t> planes(layout.bytesPerLine * size_t(layout.planes));
    std::vector<uint8_t> coded;
    // In PCX coding a lone byte of 0xC0 or above needs a count byte before it, so a row can grow
    // to twice its size.
    coded.reserve(planes.size() * 2);
    // The image's last stored row is the top of the picture, and PCX wants the top row first.
    for (int y = image.Height() - 1; y >= 0; --y) {
        SplitIntoPlanes(image, y, layout, planes.data());
        if (!WriteCodedRow(planes.data(), layout, coded, out)) {
            return Status::Fail("PCX: cannot write the file");
        }
    }
    // Must follow the last row, since readers look for this palette at the very end of the file.
    if (bpp == 8 && !WritePaletteTrailer(image, out)) {
        return Status::Fail("PCX: cannot write the file");
    }
    return Status::Ok();
}

Status EncodePcxRows(RowStream& rows, FILE* out) {
    const int width = rows.Width();
    const PcxLayout layout = LayoutOf(width, 24);
    if (!FitsFormat(width, rows.Height(), layout)) {
        return Status::Fail("PCX: the picture is too large for the format");
    }
    const PcxPicture picture{width, rows.Height(), rows.XDpi(), rows.YDpi(), nullptr, false};
    const auto header = MakeHeader(picture, layout);
    if (std::fwrite(header.data(), 1, header.size(), out) != header.size()) {
        return Status::Fail("PCX: cannot write the file");
    }
    // Zeroed once is enough here: SplitColourRow overwrites the same bytes for every row and
    // leaves the padding as it was.
    std::vector<uint8_t> planes(layout.bytesPerLine * size_t(layout.planes), 0);
    std::vector<uint8_t> coded;
    coded.reserve(planes.size() * 2);
    for (int y = 0; y < rows.Height(); ++y) {
        const uint8_t* row = rows.Row(y);
        if (row == nullptr) {
            return Status::Fail("PCX: the picture's rows could not be had");
        }
        SplitColourRow(row, width, layout.bytesPerLine, planes.data());
        if (!WriteCodedRow(planes.data(), layout, coded, out)) {
            return Status::Fail("PCX: cannot write the file");
        }
    }
    return Status::Ok();
}

}  // namespace engine::codecs
