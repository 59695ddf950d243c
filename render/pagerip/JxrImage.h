#pragma once

// JPEG XR (HD Photo) pictures, which XPS documents may use for image brushes. MuPDF as built by
// the system has no decoder for them; jxrlib decodes them here, inside the renderer, into
// 8-bit samples MuPDF can draw.

#include <cstddef>
#include <string>
#include <vector>

namespace render::pagerip {

// A decoded picture: `colorants` colour samples (1 gray, 3 red-green-blue, 4 cyan-magenta-
// yellow-black) and, when `alpha`, an alpha sample after them, premultiplied into the colours
// as MuPDF keeps them; width * (colorants + alpha) bytes per row, top row first.
struct JxrPicture {
    int width = 0;
    int height = 0;
    int colorants = 0;
    bool alpha = false;
    double xDpi = 0;  // as the file says (0 when it does not)
    double yDpi = 0;
    std::vector<unsigned char> samples;
};

// Pictures whose decoding would need more bytes than this are refused.
inline constexpr size_t kJxrMostBytes = size_t{256} << 20;
// Longest a picture may take to decode.
inline constexpr int kJxrSeconds = 30;

// Whether `data` starts as a JPEG XR file does.
bool IsJxr(const unsigned char* data, size_t size);

// Decodes a JPEG XR file. Every pixel format XPS allows is brought to 8 bits a sample: 8- and
// 16-bit, fixed-point, half and full float, gray, colour and CMYK, with or without alpha. False
// with one line on why in *why for a damaged file, an unsupported format, or a picture needing
// more than `mostBytes` or longer than kJxrSeconds to decode.
//
// jxrlib keeps its assertions and aborts on some damaged files, so it runs in a child process
// of its own (fork), which sends the picture back through a pipe: a decoder that aborts, hangs
// or runs out of memory fails the picture, never the renderer. The caller must be the only
// thread that may hold the allocator's locks, as the render worker is.
bool DecodeJxr(const unsigned char* data, size_t size, JxrPicture* picture, std::string* why,
               size_t mostBytes = kJxrMostBytes);

}  // namespace render::pagerip
