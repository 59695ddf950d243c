#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace render::pagerip {

// The largest magnitude the markup guard lets through in a coordinate, a length or a
// transform entry (see MarkupGuard.h for why this one).
inline constexpr double kLargestCoordinate = 1e6;

// The largest magnitude the guard lets through in the first four entries of a transform, which
// scale and turn: a path's own transform multiplies its coordinates before they are dashed.
inline constexpr double kLargestScale = 1e3;

// A number as MuPDF reads it at `text` (which must be zero-terminated there): `end` is where
// its reader stopped (`text` itself when no number stands there).
struct ReadNumber {
    double value = 0;
    const char* end = nullptr;
};
// With fz_strtof, as MuPDF reads segment points: infinities and NaN pass through.
ReadNumber StrtofAt(const char* text);
// With fz_atof's rules on top, as MuPDF reads path data and most attributes: NaN and an
// underflow read as 1, infinities as the largest float.
ReadNumber AtofAt(const char* text);

// Whether the guard lets `value` through.
bool Drawable(double value);

// Rewrites every number in `value` that is not finite or lies beyond kLargestCoordinate: an
// infinity or a number too large becomes the limit with its sign, NaN becomes 1 (what MuPDF
// would have made of it). Numbers are found wherever MuPDF's number reader would read one,
// which covers every place a reader of comma or blank separated numbers starts from. Returns
// how many were rewritten.
int LimitNumbers(std::string& value);

// Angles in degrees: one beyond kLargestCoordinate becomes its remainder of a full turn (as
// later MuPDF releases reduce it) instead; the others are left as they are.
int ReduceAngles(std::string& value);

// Transforms ("a,b,c,d,e,f"), read as MuPDF reads them: an entry that is not finite, or beyond
// kLargestScale (the first four) or kLargestCoordinate (the last two), becomes that limit with
// its sign; NaN becomes 1. Returns how many were rewritten.
int LimitTransform(std::string& value);

// Whether the value names a resource ("{StaticResource name}"), as MuPDF tells.
bool IsResourceReference(std::string_view value);

}  // namespace render::pagerip
