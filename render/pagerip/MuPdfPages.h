#pragma once

// The few MuPDF operations the renderer needs, each turning MuPDF's errors into result codes
// so that no MuPDF error ever unwinds through C++ code. Where a `why` is given, a failure also
// leaves MuPDF's message there, on one line.

#include <string>

#include <mupdf/fitz.h>

#include "render/pagerip/MemoryBudget.h"

namespace render::pagerip::mu {

// A context limited to the XPS document handler, allocating from `budget`, with a bounded
// resource store and no messages on the standard streams. Null when MuPDF cannot start.
fz_context* NewContext(MemoryBudget* budget);
void DropContext(fz_context* ctx);

// Opens an XPS (or OpenXPS) document and counts its pages. 0 or a negative result code; a
// document without pages counts as unreadable.
int OpenDocument(fz_context* ctx, const char* path, fz_document** document, int* pageCount,
                 std::string* why = nullptr);
void DropDocument(fz_context* ctx, fz_document* document);

// One page, ready to be drawn at a given scale.
struct Page {
    fz_page* page = nullptr;
    fz_display_list* list = nullptr;  // set when the page is drawn in several bands
    fz_matrix ctm = fz_identity;
    fz_irect bounds = {0, 0, 0, 0};  // in device pixels
};

// Loads page `index` (from 0) and computes its pixel bounds at xDpi by yDpi.
int LoadPage(fz_context* ctx, fz_document* document, int index, double xDpi, double yDpi,
             Page* page, std::string* why = nullptr);
// Records the page once so that several bands can be drawn without parsing it again.
int RecordPage(fz_context* ctx, Page* page, std::string* why = nullptr);
void DropPage(fz_context* ctx, Page* page);

// Draws the rows [y, y + rows) of the page bounds, anti-aliased on white, into `bgr`: blue,
// green, red triples, width * 3 bytes per row.
int DrawBand(fz_context* ctx, const Page& page, int y, int rows, unsigned char* bgr,
             std::string* why = nullptr);

}  // namespace render::pagerip::mu
