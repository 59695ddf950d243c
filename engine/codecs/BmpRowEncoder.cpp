/*
 * Writes a row stream as a 24-bit BMP, headers first and then the pixel rows. The rows are placed
 * by absolute seeks, so the stream must be seekable and stand at byte 0 on entry.
 */
#include <cstdio>
#include <limits>

#include "engine/codecs/BottomUpRows.h"
#include "engine/codecs/Encoders.h"
#include "engine/codecs/RowStream.h"
#include "engine/kit/Bmp.h"

namespace engine::codecs {

using kit::Status;

Status EncodeBmpRows(RowStream& rows, FILE* out) {
    const int width = rows.Width();
    const int height = rows.Height();
    // Rows are padded to 4 bytes: width 5 needs 15 and takes 16.
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    const uint64_t pixelBytes = uint64_t(stride) * uint64_t(height);
    // Computed in 64 bits and checked before the narrowing below, with room left for the headers.
    if (pixelBytes > std::numeric_limits<uint32_t>::max() - kit::kBmpHeadersSize) {
        return Status::Fail("BMP: the picture is too large for the format");
    }
    kit::BmpHeaderFields fields;
    fields.width = width;
    fields.height = height;
    fields.bpp = 24;
    fields.xPelsPerMeter = rows.XPelsPerMeter();
    fields.yPelsPerMeter = rows.YPelsPerMeter();
    fields.pixelBytes = uint32_t(pixelBytes);
    const auto header = kit::BmpHeaders(fields);
    if (std::fwrite(header.data(), 1, header.size(), out) != header.size()) {
        return Status::Fail("BMP: write failed");
    }
    if (Status written = WriteBottomUpRows(rows, out, kit::kBmpHeadersSize, "BMP"); !written) {
        return written;
    }
    // Buffered bytes may fail only now.
    if (std::fflush(out) != 0) {
        return Status::Fail("BMP: write failed");
    }
    return Status::Ok();
}

}  // namespace engine::codecs
