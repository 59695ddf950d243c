#pragma once

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::kit {

// How a picture's size is changed after its rotation. Exact (fit false): W x H, only when both
// are greater than 0, whatever the picture's proportions. Fit: the largest size inside a box of
// W x H that keeps the picture's own proportions; a side of 0 leaves that side free (width 1000
// and height 0: 1000 wide, as tall as the proportions make it). A fitted picture is never made
// larger than it is unless `enlarge`.
struct SizeRule {
    int width = 0;
    int height = 0;
    bool fit = false;
    bool enlarge = false;

    // Whether the rule may change a picture's size at all.
    bool Active() const { return fit ? (width > 0 || height > 0) : (width > 0 && height > 0); }
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The size the rule gives a picture of width x height (both greater than 0); that size itself
// when the rule leaves it alone. Fitted sides are rounded to the nearest pixel and at least 1.
PixelSize SizeUnderRule(int width, int height, const SizeRule& rule);

// Resamples `image` to SizeUnderRule; nothing when the rule is not active. An exact rule resamples
// as kit::Resample does.
Status ApplySizeRule(Image& image, const SizeRule& rule);

}  // namespace engine::kit
