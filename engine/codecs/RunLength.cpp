/*
 * Codes runs greedily from the left: 70 bytes of 0x05 become 0xFF 0x05 0xC7 0x05.
 */
#include "engine/codecs/RunLength.h"

namespace engine::codecs::pcx {

void AppendRunLength(const uint8_t* line, size_t count, std::vector<uint8_t>& out) {
    constexpr size_t kMaxRun = 63;
    size_t i = 0;
    while (i < count) {
        const uint8_t value = line[i];
        size_t run = 1;
        while (i + run < count && run < kMaxRun && line[i + run] == value) {
            ++run;
        }
        // A lone 0xC5 becomes 0xC1 0xC5, since a reader would take it for a count.
        if (run > 1 || (value & 0xC0) == 0xC0) {
            out.push_back(static_cast<uint8_t>(0xC0 | run));
        }
        out.push_back(value);
        i += run;
    }
}

}  // namespace engine::codecs::pcx
