#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/codecs/Encoders.h"
#include "engine/codecs/RowStream.h"
#include "engine/kit/Bmp.h"

namespace engine::codecs {

using kit::Status;

// A bitmap stores its rows bottom-up while the stream hands them out top-down. Each band's rows
// take one stretch of the file, the band's bottom row first: the band is written there in one
// go after a seek, so the bands fill the file from its end towards the headers.
Status EncodeBmpRows(RowStream& rows, FILE* out) {
    const int width = rows.Width();
    const int height = rows.Height();
    const size_t used = size_t(width) * 3;
    const size_t stride = (used + 3) / 4 * 4;
    const uint64_t pixelBytes = uint64_t(stride) * uint64_t(height);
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

    std::vector<uint8_t> line(stride, 0);  // the padding stays zero, as in a picture's rows
    for (int first = 0; first < height; first += rows.BandRows()) {
        const int count = std::min(rows.BandRows(), height - first);
        // Stored row (height - 1 - y) holds top row y: the band's bottom row comes first.
        const uint64_t at = kit::kBmpHeadersSize + uint64_t(height - first - count) * stride;
        if (fseeko(out, off_t(at), SEEK_SET) != 0) {
            return Status::Fail("BMP: write failed");
        }
        for (int y = first + count - 1; y >= first; --y) {
            const uint8_t* row = rows.Row(y);
            if (row == nullptr) {
                return Status::Fail("BMP: the picture's rows could not be had");
            }
            std::memcpy(line.data(), row, used);
            if (std::fwrite(line.data(), 1, stride, out) != stride) {
                return Status::Fail("BMP: write failed");
            }
        }
    }
    if (std::fflush(out) != 0) {
        return Status::Fail("BMP: write failed");
    }
    return Status::Ok();
}

}  // namespace engine::codecs
