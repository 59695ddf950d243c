#pragma once

#include <QSize>

namespace ui::sheet {

// The largest number the size boxes take (four digits).
inline constexpr int kLargestSide = 9999;

// A page of `widthPoints` x `heightPoints` (1/72 inch) in pixels at the given resolutions,
// rounded, each side held to 1..kLargestSide; an empty size when the page size is not known.
QSize PagePixels(double widthPoints, double heightPoints, int xdpi, int ydpi);

// The other side of a size whose width : height is `ratio`, from the side typed, rounded and
// held to 1..kLargestSide: the height for a width (fromWidth), else the width for a height.
// 0 when the side or the ratio is not positive.
int OtherSide(int side, double ratio, bool fromWidth);

}  // namespace ui::sheet
