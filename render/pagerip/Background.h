#pragma once

#include <cstdint>

namespace render::pagerip {

// What a page is drawn on: an opaque colour (white unless chosen otherwise), or nothing, when
// the rows carry the page's coverage as a fourth byte (transparent where nothing was drawn).
struct Background {
    bool transparent = false;
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;

    // Bytes of one pixel of the rows handed out: blue, green, red, and alpha when transparent.
    int PixelBytes() const { return transparent ? 4 : 3; }
    bool IsWhite() const { return !transparent && red == 255 && green == 255 && blue == 255; }
    friend bool operator==(const Background&, const Background&) = default;
};

}  // namespace render::pagerip
