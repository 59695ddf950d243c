#pragma once

#include <string>

#include <mupdf/fitz.h>

#include "render/pagerip/GeometryGuard.h"
#include "render/pagerip/IndicesGuard.h"
#include "render/pagerip/NumberLimits.h"

namespace render::pagerip {

// Some attribute values hold the MuPDF release Debian ships (1.21) for minutes or for ever,
// and MuPDF offers no way to interrupt it:
// - path geometry (the Data, Clip and Figures attributes, on elements and in resources): the
//   last command is repeated for numbers that follow it, and it never moves on when fewer
//   numbers remain than the command takes ("M 0,0 5", "Z 1", "C 1 2 3 4 5" at the end; stray
//   letters such as "10Points4" are commands of their own, after which numbers repeat the
//   last of them) -- MuPDF 1.28 moves on past a command short of its numbers, which is
//   what cutting the value there amounts to, but still stands still on numbers after a close;
// - segment points (the Points attribute of the Poly...Segment elements): at a character that
//   is no blank, comma or start of a number ("0,0 x", a byte outside ASCII) the reader stands
//   still while it keeps adding points, and a value of blanks alone makes it read past its end
//   -- MuPDF 1.28 stops reading the points there, as cutting them here does;
// - glyph indices (the Indices attribute of Glyphs), see IndicesGuard.h, and a text
//   (UnicodeString) longer than any line: MuPDF takes time in the square of its glyphs;
// - numbers too large to draw. `mutool draw` (1.21, at 72, 150 and 600 dpi) measured which:
//   a stroked curve through a point beyond some 1.6e38 (MuPDF reads any larger number as the
//   largest float, 3.4e38, so a 64-digit coordinate is one) or through an infinite segment
//   point makes the rasteriser work with infinities (over 120 s); a dashed line reaching past
//   some 5e9 (at any resolution) never finishes; a round-joined stroke 1e14 wide takes 1 s and
//   1e15 wide 3 s; an arc whose rotation is 1e30 degrees never finishes (MuPDF takes 360 off
//   until it is below 360; from 1.27 it takes the remainder, as ReduceAngles does). Later
//   releases also mend two loops in dashing (1.24) and clamp what the rasteriser gets to the
//   range of its fixed-point numbers, 2^23 pixels (1.23). A fill reaching past
//   the largest float, a million dashes, dashes of 1e-30 and a dash offset of 1e12 all drew
//   in under 0.3 s; a transform of 1e30 on a stroked curve drew at once, but a path's own
//   transform (PathGeometry's) multiplies its coordinates before they are dashed. So
//   coordinates, lengths and a transform's offsets are held to 1e6 (kLargestCoordinate), and
//   a transform's scale and turn (its first four entries) to 1e3 (kLargestScale): at the 600
//   dpi a converter profile allows 1e6 is 6.25 million pixels, inside that fixed-point range,
//   and a path scaled by 1e3 reaches 1e9, five times below the dashing limit; the largest
//   numbers in the sample documents are some 31,000 (a clip, in page units) and a scale of
//   2.1. Nested transforms multiply, so a page of many of them at their limit is still beyond
//   this guard. Path data and segment points are cut before the first command or point with
//   a number (or, for path data, a point: relative commands add up) beyond the limit or not
//   finite; single points, sizes, transforms (RenderTransform, Matrix, Transform), stroke
//   widths, dash offsets and dash arrays have such a number set to the limit with its sign
//   (NaN to 1, as MuPDF reads it), ArcSegment's RotationAngle its remainder of 360.
// So the markup is mended before MuPDF sees it, as MuPDF's XML reader finds its attributes
// (XmlAttributes.h): each such value is cut where the reader would stop moving on or would
// reach a number it cannot draw, which keeps every figure before it; the page draws what MuPDF
// could use, and a page warning says what was mended.

// How many values were mended, by kind.
struct MarkupMends {
    int geometry = 0;  // path geometry values cut
    int points = 0;    // segment point lists cut
    int indices = 0;   // glyph index lists cut
    int text = 0;      // texts of Glyphs elements cut
    int numbers = 0;   // numbers limited in single points, transforms, strokes and angles

    int Total() const { return geometry + points + indices + text + numbers; }
};

// Mends every such attribute in the XML text of one package part.
MarkupMends MendMarkup(std::string& part);

// The same on a part as MuPDF read it from the package, with a MuPDF warning for each kind of
// mend: only the text before its first zero byte is looked at, as MuPDF's XML reader ends
// there (in images and fonts that is a few bytes at most); UTF-16 parts become UTF-8, as
// MuPDF's XML reader would convert them.
void MendMarkup(fz_context* ctx, fz_buffer* part);

}  // namespace render::pagerip
