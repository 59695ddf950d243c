#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

// Readers of the image files the kit loads, from a file held in memory. Results use the kit's
// depths: palette files keep their palette (1, 4 or 8 bits), gray files become 8 bits with the
// identity gray ramp, everything else 24 bits; alpha is dropped. The file's own resolution is
// not taken over. On failure `out` is left exactly as it was.
namespace engine::codecs {

kit::Status DecodePng(const uint8_t* data, size_t size, kit::Image& out);
kit::Status DecodeJpeg(const uint8_t* data, size_t size, kit::Image& out);
kit::Status DecodeTiff(const uint8_t* data, size_t size, kit::Image& out);  // first directory
kit::Status DecodeGif(const uint8_t* data, size_t size, kit::Image& out);   // first frame

}  // namespace engine::codecs
