#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <mupdf/fitz.h>

#include "render/pagerip/Result.h"

namespace render::pagerip {

// What PageRip_SetStamp asks for: a line of text burnt into every page drawn from now on, in
// black on a white box in one corner of the drawn page.
struct StampRequest {
    std::string text;  // UTF-8; empty: no stamp
    int corner = 2;    // 0 top left, 1 top right, 2 bottom right, 3 bottom left
    int turns = 0;     // quarter turns anticlockwise of the text on the page (0 to 3)

    bool operator==(const StampRequest&) const = default;
};

// The stamp of one page, drawn once: a patch of blue, green, red pixels with its place on the
// page, laid over the page's rows as they are copied out.
struct StampPatch {
    int x = 0;  // the patch's top left corner on the page
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bgr;  // width * 3 bytes a row

    bool Empty() const { return width <= 0 || height <= 0; }
};

// The stamp's text size in pixels for a page of width x height: a fixed share of its shorter
// side, so a stamp keeps its look at any resolution.
int StampTextSize(int width, int height);

// Draws `request`'s text for a page of width x height pixels with MuPDF's Helvetica (a
// character the font lacks shows as its blank) onto a white box, turned and placed as asked,
// cut to the page. An empty text gives an empty patch.
Result DrawStamp(fz_context* ctx, const StampRequest& request, int width, int height,
                 StampPatch* patch);

// Lays the part of `patch` that falls in page rows [first, first + count) over those rows
// (row first + i at out + i * stride; `pixelBytes` 3 for blue, green, red, 4 with alpha after
// them, where the stamp is opaque).
void LayStamp(const StampPatch& patch, int first, int count, unsigned char* out,
              ptrdiff_t stride, int pixelBytes = 3);

}  // namespace render::pagerip
