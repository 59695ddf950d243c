#include "engine/codecs/BottomUpRows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine::codecs {

using kit::Status;

Status WriteBottomUpRows(RowStream& rows, FILE* out, uint64_t at, const std::string& what) {
    const int height = rows.Height();
    const size_t used = size_t(rows.Width()) * 3;
    const size_t stride = (used + 3) / 4 * 4;
    std::vector<uint8_t> line(stride, 0);  // the padding stays zero, as in a picture's rows
    for (int first = 0; first < height; first += rows.BandRows()) {
        const int count = std::min(rows.BandRows(), height - first);
        // Stored row (height - 1 - y) holds top row y: the band's bottom row comes first.
        const uint64_t start = at + uint64_t(height - first - count) * stride;
        if (fseeko(out, off_t(start), SEEK_SET) != 0) {
            return Status::Fail(what + ": write failed");
        }
        for (int y = first + count - 1; y >= first; --y) {
            const uint8_t* row = rows.Row(y);
            if (row == nullptr) {
                return Status::Fail(what + ": the picture's rows could not be had");
            }
            std::memcpy(line.data(), row, used);
            if (std::fwrite(line.data(), 1, stride, out) != stride) {
                return Status::Fail(what + ": write failed");
            }
        }
    }
    return Status::Ok();
}

}  // namespace engine::codecs
