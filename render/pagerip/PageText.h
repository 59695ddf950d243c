#pragma once

// The words of a page as MuPDF's structured-text device finds them in the page's display list,
// the one the page's rows are drawn from, so the page is parsed once for its pixels and its
// words.

#include <string>

#include <mupdf/fitz.h>

#include "render/pagerip/MuPdfPages.h"
#include "render/pagerip/Result.h"

namespace render::pagerip::mu {

// Records the page when it is not yet (RecordPage) and lists its words into `out`, in the
// form PageRip_PageText documents (render/pagerip/pagerip.h): one line per block ("B"), per
// text line ("L") and per word ("W"), with boxes in the page's pixels at the page's scale. A
// page without text gives an empty text. MuPDF's errors become a Result.
Result ReadText(fz_context* ctx, Page* page, std::string* out);

}  // namespace render::pagerip::mu
