/*
 * Works out the size a rule gives a picture and resamples the picture to it. The size calculation
 * is separate from the pixels, so it can be used on dimensions alone.
 */
#include "engine/kit/SizeRule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/kit/Resample.h"

namespace engine::kit {
namespace {

// Clamping comes before the cast, so the value fits an int. A 10000 x 3 picture fitted to width
// 1000 gives 0.9 for 3000 wide input but 0.3 here, which is held at 1.
int Rounded(double side) {
    const double held = std::clamp(std::round(side), 1.0, double(std::numeric_limits<int>::max()));
    return static_cast<int>(held);
}

}  // namespace

PixelSize SizeUnderRule(int width, int height, const SizeRule& rule) {
    if (!rule.Active() || width <= 0 || height <= 0) {
        return {width, height};
    }
    if (!rule.fit) {
        return {rule.width, rule.height};
    }
    // The smaller of the scales the given sides allow; the side that sets it is met exactly.
    const double across = rule.width > 0 ? double(rule.width) / width : 0;
    const double down = rule.height > 0 ? double(rule.height) / height : 0;
    // A free side never decides, and a tie goes to the width. For 4000 x 3000 in a 1000 x 1000 box
    // the scales are 0.25 and 0.33, so the width decides and the result is 1000 x 750.
    const bool byWidth = rule.height <= 0 || (rule.width > 0 && across <= down);
    const double scale = byWidth ? across : down;
    if (scale >= 1 && !rule.enlarge) {
        return {width, height};
    }
    if (byWidth) {
        return {rule.width, Rounded(height * scale)};
    }
    return {Rounded(width * scale), rule.height};
}

Status ApplySizeRule(Image& image, const SizeRule& rule) {
    if (!rule.Active()) {
        return Status::Ok();
    }
    if (!image.IsValid()) {
        return image.Fail("Resample: no picture");
    }
    const PixelSize size = SizeUnderRule(image.Width(), image.Height(), rule);
    return Resample(image, size.width, size.height);
}

}  // namespace engine::kit
