#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <mupdf/fitz.h>

namespace render::pagerip {

// Three readers of XPS markup in the MuPDF release Debian ships never finish on some attribute
// values, and MuPDF offers no way to interrupt them:
// - path geometry (the Data, Clip and Figures attributes): the last command is repeated for
//   numbers that follow it, and it never moves on when fewer numbers remain than the command
//   takes ("M 0,0 5", "Z 1");
// - segment points (the Points attribute of PolyLineSegment, PolyBezierSegment and
//   PolyQuadraticBezierSegment): at a character that is no blank, comma or start of a number
//   ("0,0 x", a byte outside ASCII) the reader stands still while it keeps adding points, and
//   a value of blanks alone makes it read past its end;
// - glyph indices (the Indices attribute of Glyphs): a character none of its parts takes stops
//   the reader where it is while it keeps adding glyphs ("1;x", and "58.+91" or ",EEE" in the
//   metrics, whose numbers end where MuPDF's number reader ends them: after "58." and at once),
//   and a cluster may ask for any number of glyphs ("(1:2000000000)"); either fills the memory
//   budget glyph by glyph. A cluster may also name any number of characters, each a turn of the
//   reader's loop ("(2000000000)": a second or so), and clusters of a few thousand glyphs each
//   make millions of glyphs from a few bytes; such counts are cut too.
// So the markup is mended before MuPDF sees it: each such value is cut where the reader would
// stop moving on. What is cut is what MuPDF could never use, so a page draws as it would have
// drawn had the reader skipped it.

// The offset in `geometry` (or `points`, `indices`) where the value must be cut, or npos.
// For points that is the end of the last point read in full before the stall.
size_t GeometryStall(std::string_view geometry);
size_t PointsStall(std::string_view points);
size_t IndicesStall(std::string_view indices);

// Mends every such attribute in the XML text of one package part. Returns how many attribute
// values were cut.
int MendMarkup(std::string& part);

// The same on a part as MuPDF read it from the package: only the text before its first zero
// byte is looked at, as MuPDF's XML reader ends there (in images and fonts that is a few
// bytes at most); UTF-16 parts become UTF-8, as MuPDF's XML reader would convert them.
void MendMarkup(fz_context* ctx, fz_buffer* part);

}  // namespace render::pagerip
