#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/kit/Image.h"
#include "engine/metafile/ByteWriter.h"

namespace engine::metafile {

// The device-independent bitmap of a picture at its own depth: a 40-byte info header and, for
// palette pictures, the colour table. The pixel rows are the picture's own stored rows.
struct DibLayout {
    uint32_t infoSize = 0;  // header and colour table
    uint32_t bitsSize = 0;  // stored rows, bottom-up, padded to 4 bytes
};

// False when the picture is empty or its bitmap would not fit the 32-bit sizes of a record.
bool DibLayoutOf(const kit::Image& picture, DibLayout& layout);

// Appends the info header and colour table.
void WriteDibInfo(const kit::Image& picture, const DibLayout& layout, ByteWriter& out);

}  // namespace engine::metafile
