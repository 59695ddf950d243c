/*
 * Turns page sizes and single typed sides into whole pixel sides, with HeldSide rounding and
 * limiting each computed value.
 */
#include "ui/sheet/ResizeRule.h"

#include <algorithm>
#include <cmath>

namespace ui::sheet {
namespace {

int HeldSide(double pixels) {
    return static_cast<int>(std::clamp(std::lround(pixels), 1L, static_cast<long>(kLargestSide)));
}

}  // namespace

QSize PagePixels(double widthPoints, double heightPoints, int xdpi, int ydpi) {
    // The negated comparisons also turn away NaN, which a plain <= 0 test would let through.
    if (!(widthPoints > 0) || !(heightPoints > 0) || xdpi <= 0 || ydpi <= 0) {
        return {};
    }
    return {HeldSide(widthPoints * xdpi / 72.0), HeldSide(heightPoints * ydpi / 72.0)};
}

int OtherSide(int side, double ratio, bool fromWidth) {
    if (side <= 0 || !(ratio > 0)) {
        return 0;
    }
    return HeldSide(fromWidth ? side / ratio : side * ratio);
}

}  // namespace ui::sheet
