#pragma once

#include <cstdint>
#include <cstring>

namespace engine::kit::pixel {

// Copies the pixel at column `sx` of a source row to column `dx` of a destination row of the
// same depth. Destination rows of 1 and 4 bits must start zeroed: the bits are or-ed in.
template <int Bpp>
inline void Copy(uint8_t* dst, int64_t dx, const uint8_t* src, int64_t sx);

template <>
inline void Copy<24>(uint8_t* dst, int64_t dx, const uint8_t* src, int64_t sx) {
    std::memcpy(dst + dx * 3, src + sx * 3, 3);
}

template <>
inline void Copy<8>(uint8_t* dst, int64_t dx, const uint8_t* src, int64_t sx) {
    dst[dx] = src[sx];
}

template <>
inline void Copy<4>(uint8_t* dst, int64_t dx, const uint8_t* src, int64_t sx) {
    const unsigned v = (sx & 1) ? (src[sx >> 1] & 0x0Fu) : (src[sx >> 1] >> 4);
    dst[dx >> 1] |= uint8_t((dx & 1) ? v : v << 4);
}

template <>
inline void Copy<1>(uint8_t* dst, int64_t dx, const uint8_t* src, int64_t sx) {
    const unsigned v = (src[sx >> 3] >> (7 - (sx & 7))) & 1u;
    dst[dx >> 3] |= uint8_t(v << (7 - (dx & 7)));
}

// Calls fn.template operator()<Bpp>() with the picture's depth as a constant.
template <typename Fn>
inline void ForDepth(int bpp, Fn&& fn) {
    switch (bpp) {
        case 24:
            fn.template operator()<24>();
            break;
        case 8:
            fn.template operator()<8>();
            break;
        case 4:
            fn.template operator()<4>();
            break;
        default:
            fn.template operator()<1>();
            break;
    }
}

}  // namespace engine::kit::pixel
