#pragma once

#include <cstddef>
#include <string_view>

namespace render::pagerip {

// Where a geometry value (the Data, Clip and Figures attributes) must be cut, or npos: at the
// start of the first turn of MuPDF's command loop that does not move on, or whose numbers, or
// the points they make, are not Drawable (NumberLimits.h). Cutting at the start of a turn
// leaves every command before it whole, so the cut value never stalls either.
size_t GeometryCut(std::string_view geometry);

// Where a list of segment points (the Points attribute) must be cut, or npos: before the point
// at which MuPDF's reader stands still (and before a point it left with a number missing just
// before that), or before a point with a number that is not Drawable.
size_t PointsCut(std::string_view points);

}  // namespace render::pagerip
