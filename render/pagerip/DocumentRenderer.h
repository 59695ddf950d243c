#pragma once

#include <cstddef>

#include <mupdf/fitz.h>

#include "Arguments.h"
#include "OutputTemplate.h"

namespace pagerip {

// Bytes of page pixels held at once; taller pages are drawn in several bands.
inline constexpr size_t kDefaultBandBytes = size_t{16} << 20;

// Renders every page of the requested document to the file the template names for it. The
// document is opened and its pages counted before any file is written; a failing page stops
// the run, keeping the pages before it and leaving no file of its own. Returns 0 or a negative
// result code.
int RenderDocument(fz_context* ctx, const RenderRequest& request, const OutputTemplate& names,
                   size_t bandBytes = kDefaultBandBytes);

}  // namespace pagerip
