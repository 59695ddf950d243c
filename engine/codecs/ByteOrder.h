/*
 * Stores integers in a fixed byte order, whatever the host's own.
 */
#pragma once

#include <cstdint>

namespace imgkit::bytes {

// Bits above the low 16 are dropped; 0x1234 is stored as 34 12.
inline void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutBe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

}  // namespace imgkit::bytes
