#pragma once

#include <string>
#include <vector>

#include <mupdf/fitz.h>

#include "render/pagerip/Background.h"
#include "render/pagerip/PageWarnings.h"
#include "render/pagerip/PagedDocument.h"
#include "render/pagerip/Result.h"

namespace render::pagerip {

// Writes the pages `pages` (numbers from 1, in the order given) of an open document as one PDF
// file at `target`, through MuPDF's document writer: each page is run from the document itself
// into the writer, so its text stays text, its paths stay vectors and its images keep their own
// resolution; each PDF page has the size of its XPS page. Streams are deflated. The file
// appears at `target` only complete (common/AtomicWrite.h): a page that fails or a write that
// fails leaves no file and an existing file at `target` as it was. The failure names the page
// or the file ("page 3 could not be written to the PDF: ...", "cannot write PATH: ...").
// `warnings`, when it listens to the context, keeps what MuPDF said about each page. A
// `background` colour other than white is a rectangle filling each page beneath what it draws
// (a transparent one is taken as white: a PDF page has nothing beneath it).
Result WritePdf(fz_context* ctx, PagedDocument& document, const std::vector<int>& pages,
                const std::string& target, PageWarnings* warnings = nullptr,
                const Background& background = Background{});

}  // namespace render::pagerip
