#pragma once

// Reading and writing integers in a fixed byte order, whatever the machine's own: little-endian
// (the low byte first: BMP, PCX, TGA, TIFF "II", metafiles, zip) and big-endian (the high byte
// first: PNG, Sun raster). Byte by byte, so any offset will do, aligned or not.

#include <cstddef>
#include <cstdint>

namespace common {

// The low `count` bytes of `value` (1 to 4) from `at` on, the lowest first.
inline void PutLe(uint8_t* at, uint32_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The low `count` bytes of `value` (1 to 4) from `at` on, the highest of them first.
inline void PutBe(uint8_t* at, uint32_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * (count - 1 - i)));
    }
}

// The value of `count` bytes (1 to 4) from `at` on, the lowest first.
inline uint32_t GetLe(const uint8_t* at, size_t count) {
    uint32_t value = 0;
    for (size_t i = count; i-- > 0;) {
        value = value << 8 | at[i];
    }
    return value;
}

// The value of `count` bytes (1 to 4) from `at` on, the highest first.
inline uint32_t GetBe(const uint8_t* at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = value << 8 | at[i];
    }
    return value;
}

inline void PutLe16(uint8_t* at, uint32_t value) {
    PutLe(at, value, 2);
}
inline void PutLe32(uint8_t* at, uint32_t value) {
    PutLe(at, value, 4);
}
inline void PutBe16(uint8_t* at, uint32_t value) {
    PutBe(at, value, 2);
}
inline void PutBe32(uint8_t* at, uint32_t value) {
    PutBe(at, value, 4);
}
inline uint32_t GetLe16(const uint8_t* at) {
    return GetLe(at, 2);
}
inline uint32_t GetLe32(const uint8_t* at) {
    return GetLe(at, 4);
}
inline uint32_t GetBe16(const uint8_t* at) {
    return GetBe(at, 2);
}
inline uint32_t GetBe32(const uint8_t* at) {
    return GetBe(at, 4);
}

// Appends the low `count` bytes of `value` to a byte container (std::string or a vector of
// char or uint8_t), the lowest first.
template <typename Bytes>
void AppendLe(Bytes& out, uint32_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        out.push_back(
            static_cast<typename Bytes::value_type>(static_cast<uint8_t>(value >> (8 * i))));
    }
}

template <typename Bytes>
void AppendLe16(Bytes& out, uint32_t value) {
    AppendLe(out, value, 2);
}

template <typename Bytes>
void AppendLe32(Bytes& out, uint32_t value) {
    AppendLe(out, value, 4);
}

}  // namespace common
