#pragma once

// A device that passes on only the text of what is run through it, every glyph as filled text,
// so that a PDF device behind it writes the page's words and nothing else: no paths, images,
// clips or groups. Drawn over a picture of the page with text render mode 3 (neither fill nor
// stroke), the words lie invisibly at their exact places, to be found and selected.

#include <mupdf/fitz.h>

namespace render::pagerip {

// A device that writes the text run through it to `target` (which must outlive it). A span
// the target cannot write (a font MuPDF's PDF writer does not take) is left out and counted
// (LostSpans); running out of memory still fails the run.
fz_device* NewInvisibleTextDevice(fz_context* ctx, fz_device* target);
int LostSpans(fz_device* device);

}  // namespace render::pagerip
