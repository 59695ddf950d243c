#pragma once

// The few MuPDF operations the renderer needs, each turning MuPDF's errors into a Result, with
// MuPDF's message on one line, so that no MuPDF error ever unwinds through C++ code.

#include <string>

#include <mupdf/fitz.h>

#include "render/pagerip/Background.h"
#include "render/pagerip/MemoryBudget.h"
#include "render/pagerip/PageWarnings.h"
#include "render/pagerip/Result.h"

namespace render::pagerip::mu {

// A context limited to the XPS document handler, allocating from `budget`, with a bounded
// resource store and no messages on the standard streams: what MuPDF says goes to `listener`
// (nowhere when it is null). Null when MuPDF cannot start.
fz_context* NewContext(MemoryBudget* budget, PageWarnings* listener = nullptr);
void DropContext(fz_context* ctx);

// Opens an XPS (or OpenXPS) document and counts its pages. A document without pages counts as
// unreadable.
Result OpenDocument(fz_context* ctx, const char* path, fz_document** document, int* pageCount);
void DropDocument(fz_context* ctx, fz_document* document);

// One page, ready to be drawn at a given scale.
struct Page {
    fz_page* page = nullptr;
    fz_display_list* list = nullptr;  // set when the page is drawn in several bands
    fz_matrix ctm = fz_identity;
    fz_irect bounds = {0, 0, 0, 0};  // in device pixels
};

// Loads page `index` (from 0) and computes its pixel bounds at xDpi by yDpi.
Result LoadPage(fz_context* ctx, fz_document* document, int index, double xDpi, double yDpi,
                Page* page);
// Records the page once so that several bands can be drawn without parsing it again.
Result RecordPage(fz_context* ctx, Page* page);
void DropPage(fz_context* ctx, Page* page);

// Draws the rows [y, y + rows) of the page bounds, anti-aliased on white, into `bgr`: blue,
// green, red triples, width * 3 bytes per row.
Result DrawBand(fz_context* ctx, const Page& page, int y, int rows, unsigned char* bgr);
// The same on `background`: a colour fills the band before the page is drawn; transparent
// gives blue, green, red, alpha (width * 4 bytes per row), the colours not premultiplied, alpha
// 0 where the page drew nothing.
Result DrawBand(fz_context* ctx, const Page& page, int y, int rows, const Background& background,
                unsigned char* pixels);

}  // namespace render::pagerip::mu
