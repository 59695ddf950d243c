#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/kit/Image.h"
#include "engine/metafile/ByteWriter.h"

namespace engine::metafile {

// What the bitmap's info header says of a picture: its size, depth, resolution and, for palette
// pictures, the palette. The rows themselves come from a picture in memory or from rows drawn
// band by band (BandedBits.h).
struct DibPicture {
    int32_t width = 0;
    int32_t height = 0;
    int bpp = 24;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    std::vector<kit::Rgbq> palette;  // 2^bpp entries for palette pictures, empty for 24 bits

    // The stored row's length, padded to 4 bytes.
    size_t Stride() const { return (size_t(width) * size_t(bpp) + 31) / 32 * 4; }
};

// The description of a picture in memory (its palette copied).
DibPicture DibPictureOf(const kit::Image& picture);

// The device-independent bitmap of a picture at its own depth: a 40-byte info header and, for
// palette pictures, the colour table. The pixel rows are stored bottom-up.
struct DibLayout {
    uint32_t infoSize = 0;  // header and colour table
    uint32_t bitsSize = 0;  // stored rows, bottom-up, padded to 4 bytes
};

// False when the picture is empty or its bitmap would not fit the 32-bit sizes of a record.
bool DibLayoutOf(const DibPicture& picture, DibLayout& layout);

// Appends the info header and colour table.
void WriteDibInfo(const DibPicture& picture, const DibLayout& layout, ByteWriter& out);

}  // namespace engine::metafile
