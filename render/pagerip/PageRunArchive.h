#pragma once

#include <string>
#include <vector>

#include <mupdf/fitz.h>

namespace render::pagerip {

// An archive that shows MuPDF a package holding a run of its pages only: its own package
// relationships, fixed document sequence and fixed document list pages[first, first + count)
// by their resolved names, and every other part -- the pages themselves, their resources and
// relationships -- is the package's own. MuPDF resolves a name it is given whole to itself, so
// each page reads its parts exactly as in the whole document.
//
// Throws a MuPDF error when memory runs out. The archive keeps a reference to `package`.
fz_archive* OpenPageRunArchive(fz_context* ctx, fz_archive* package,
                               const std::vector<std::string>& pages, size_t first, size_t count);

}  // namespace render::pagerip
