#pragma once

// The words of a page as MuPDF's structured-text device finds them: in the page's display
// list when the page is drawn in several bands (recorded once for its pixels and its words),
// else in the page itself. A page drawn in one band is drawn straight from the page, not
// through a list (drawing through a list gives a few pixels otherwise), so its words do not
// make it recorded: the pixels stay the same with and without text.

#include <string>

#include <mupdf/fitz.h>

#include "render/pagerip/MuPdfPages.h"
#include "render/pagerip/Result.h"

namespace render::pagerip::mu {

// Lists the words of the page into `out`, in the
// form PageRip_PageText documents (render/pagerip/pagerip.h): one line per block ("B"), per
// text line ("L") and per word ("W"), with boxes in the page's pixels at the page's scale. A
// page without text gives an empty text. MuPDF's errors become a Result.
Result ReadText(fz_context* ctx, Page* page, std::string* out);

}  // namespace render::pagerip::mu
