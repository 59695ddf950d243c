#pragma once

#include <cstddef>
#include <string>

#include <mupdf/fitz.h>

#include "render/pagerip/Arguments.h"
#include "render/pagerip/BandBuffer.h"
#include "render/pagerip/OutputTemplate.h"
#include "render/pagerip/PagedDocument.h"
#include "render/pagerip/PageWarnings.h"
#include "render/pagerip/Result.h"

namespace render::pagerip {

// Bytes of page pixels held at once; taller pages are drawn in several bands.
inline constexpr size_t kDefaultBandBytes = size_t{16} << 20;

// The pages [*first, *last] (from 1) a request asks of a document of `pageCount` pages: its
// first and last page by default, the last page cut to the document's end. A first page past
// the end fails with PAGERIP_E_ARGUMENTS.
Result ResolvePages(const RenderRequest& request, int pageCount, int* first, int* last);

// Renders the pages [first, last] (from 1) of an open document, each to the file the template
// names for its page number. A failing page stops the run, keeping the pages before it and
// leaving no file of its own; the failure says which page failed and how ("page 3 could not be
// rendered: ...", "cannot write PATH: ..."), and after running out of memory it ends in "out of
// memory", for the caller to add its budget. The pixels are drawn in `band`, which a caller
// rendering window after window keeps. When `warnings` listens to the context, it keeps what
// MuPDF said about each page.
Result RenderPages(fz_context* ctx, PagedDocument& document, int first, int last,
                   const RenderRequest& request, const OutputTemplate& names, BandBuffer& band,
                   size_t bandBytes = kDefaultBandBytes, PageWarnings* warnings = nullptr);

// Opens the requested document, counts its pages before any file is written, and renders the
// pages the request asks for.
Result RenderDocument(fz_context* ctx, const RenderRequest& request, const OutputTemplate& names,
                      size_t bandBytes = kDefaultBandBytes);

}  // namespace render::pagerip
