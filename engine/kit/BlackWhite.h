#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::kit {

// How pixels are spread between black and white.
enum class Dither {
    None,            // each pixel on its own against the threshold
    FloydSteinberg,  // each pixel's error carried to its neighbours to the right and below
    Ordered,         // the threshold varied over an 8 x 8 Bayer pattern
};

// How a picture becomes black and white. Without a threshold and without dithering (the
// default) each pixel takes the nearer of black and white as kit::ReduceColours does; otherwise
// a pixel is white when its gray level, (306 R + 601 G + 117 B) >> 10, is at least the threshold
// (0..255; 128 when none is given), or the one Otsu's method finds in the picture's gray levels.
struct BlackWhiteRule {
    static constexpr int kNearest = -1;  // no threshold given
    static constexpr int kOtsu = 256;    // the threshold found in the picture
    int threshold = kNearest;
    Dither dither = Dither::None;

    // Whether the rule differs from the nearest-colour reduction.
    bool Active() const { return threshold != kNearest || dither != Dither::None; }
};

// The gray level Otsu's method splits the histogram at: the t that best separates the levels
// below t from those at t and above (the largest between-class variance; the lowest such t).
// 128 for a histogram of one level or none.
int OtsuThreshold(const std::array<uint64_t, 256>& histogram);

// Turns the picture into a 1-bit one with the kit's black and white palette by the rule; an
// inactive rule reduces as kit::ReduceColours(image, 1) does.
Status ToBlackWhite(Image& image, const BlackWhiteRule& rule);

}  // namespace engine::kit
