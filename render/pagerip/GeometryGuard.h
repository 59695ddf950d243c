#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <mupdf/fitz.h>

namespace pagerip {

// MuPDF's reader of abbreviated path geometry (the Data, Clip and Figures attributes of XPS
// markup), in the release Debian ships, repeats the last command for numbers that follow it and
// never moves on when fewer numbers remain than the command takes ("M 0,0 5", "Z 5"): one
// attribute hangs the renderer for good. MuPDF offers no way to interrupt that loop, so the
// markup is mended before MuPDF sees it: the numbers from the point where the reader would stop
// moving on are blanked. They are the ones MuPDF could never use, so a page draws as it would
// have drawn had the reader skipped them.

// The offset in `geometry` of the first number the reader would stall on, or npos.
size_t GeometryStall(std::string_view geometry);

// Mends every geometry attribute in the XML text of one package part, in place (the length
// stays). Returns how many attribute values were changed.
int MendGeometry(std::string& part);

// The same on a part as MuPDF read it from the package: parts that are not XML text are left
// alone; UTF-16 parts become UTF-8 (which MuPDF's XML reader converts them to anyway).
void MendGeometry(fz_context* ctx, fz_buffer* part);

}  // namespace pagerip
