#pragma once

#include <cstddef>
#include <string_view>

namespace render::pagerip {

// Where a list of glyph indices (the Indices attribute of Glyphs) must be cut, or npos: at the
// mapping where MuPDF's reader stands still while it keeps adding glyphs ("1;x", and "58.+91"
// or ",EEE" in the metrics, whose numbers end where MuPDF's number reader ends them: after
// "58." and at once), or whose cluster asks for more glyphs or characters than any cluster of
// real text holds ("(1:2000000000)", "(2000000000)"), or past which the value has asked for
// many more glyphs than it has characters (clusters of a few thousand glyphs each).
size_t IndicesCut(std::string_view indices);

}  // namespace render::pagerip
