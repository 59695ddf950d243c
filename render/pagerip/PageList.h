#pragma once

#include <string>
#include <vector>

#include <mupdf/fitz.h>

namespace render::pagerip {

// The names of an XPS package's pages, in page order, read from its parts the way MuPDF's XPS
// reader reads them: the package relationships name the fixed document sequence, which names
// the fixed documents (each after its own relationships part), whose PageContent elements name
// the pages; every such element counts wherever it sits, names are resolved with MuPDF's own
// resolver, and a name seen before is passed over.
//
// MuPDF 1.21 builds the same list by checking each new page against every page before it, and
// finds page k by walking the list from its start, so a document of n pages costs time in
// proportion to n * n before and while its pages load (some 1.3 s to open 16,000 pages, and a
// further 0.15 ms for each page loaded late in such a document). This list is built in one
// pass with hash sets, and lets the renderer show MuPDF a few hundred pages at a time (see
// PagedDocument.h).
//
// Returns false -- the caller then opens the document with MuPDF alone, which reports what it
// finds -- where MuPDF would fail or read differently: no start part, a part that cannot be read
// or parsed, a part stored in pieces.
bool ReadPageList(fz_context* ctx, fz_archive* archive, std::vector<std::string>* pages);

}  // namespace render::pagerip
