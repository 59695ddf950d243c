#pragma once

// A page's picture, as the engine wrote it for a PDF of page images, made into a MuPDF image
// whose data the PDF takes as it is: a JPEG file stays its own bytes (DCTDecode); an
// uncompressed BMP of 1 bit becomes a CCITT group 4 stream, one of 4 or 8 bits (grays or a
// palette) a deflated one, gray when its palette holds grays only (4 bits: the even ramp of
// them) and indexed on its palette's colours otherwise.

#include <string>

#include <mupdf/fitz.h>

#include "render/pagerip/Result.h"

namespace render::pagerip {

// The picture in the file at `path` as an image the caller drops; PAGERIP_E_RENDER naming the
// file for one that is neither (or is cut short), PAGERIP_E_MEMORY when memory runs out.
Result LoadPagePicture(fz_context* ctx, const std::string& path, fz_image** image);

}  // namespace render::pagerip
