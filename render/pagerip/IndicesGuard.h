#pragma once

#include <cstddef>
#include <string_view>

namespace render::pagerip {

// The most glyphs the guard lets one Glyphs element make. MuPDF grows an element's list of
// glyphs 36 at a time, so the time spent copying it grows with the square of their number:
// `mutool draw` takes 0.5 s for 65,536 glyphs, 1 s for twice as many and 40 s for 200,000
// (one glyph per ';' of a 400 KB Indices value, or per character of a long UnicodeString).
// No line of real text comes near it.
inline constexpr long kMostGlyphs = 65536;

// Where a list of glyph indices (the Indices attribute of Glyphs) must be cut, or npos: at the
// mapping where MuPDF's reader stands still while it keeps adding glyphs ("1;x", and "58.+91"
// or ",EEE" in the metrics, whose numbers end where MuPDF's number reader ends them: after
// "58." and at once), or whose cluster asks for more glyphs or characters than any cluster of
// real text holds ("(1:2000000000)", "(2000000000)"), or past which the value has asked for
// many more glyphs than it has characters (clusters of a few thousand glyphs each), or more
// than kMostGlyphs in all.
size_t IndicesCut(std::string_view indices);

// Where the text of a Glyphs element (its UnicodeString attribute) must be cut, or npos: after
// kMostGlyphs characters, as MuPDF draws a glyph for each.
size_t TextCut(std::string_view unicodeString);

}  // namespace render::pagerip
