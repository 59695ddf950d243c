#pragma once

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

typedef struct tiff TIFF;

namespace engine::codecs {
class RowStream;
}  // namespace engine::codecs

namespace engine::tiff {

// Encodes `page` as the next image of `tif` and writes its directory right after the data.
// The compression is the page's TIFF codec option (fitted to what the page can carry), the
// JPEG quality and resolution are the page's own. `pageNumber` 0 writes a single-page
// image (NewSubfileType 0); n > 0 page n of a multi-page file (NewSubfileType 2, PageName
// "Page n" and PageNumber n - 1, counted from 0 as TIFF has it, beside `pageTotal`, the pages
// the file will hold; written as 0, unknown, when not known or smaller than n).
kit::Status WriteTiffPage(TIFF* tif, const kit::Image& page, int pageNumber, int pageTotal = 0);

// The same for a 24-bit page read from its top row down, never whole: the stream's codec option
// is the TIFF compression and its JPEG quality that of JPEG in TIFF. Strip by strip, the bytes
// WriteTiffPage writes for the same page, settings and page number.
kit::Status WriteTiffPageRows(TIFF* tif, codecs::RowStream& rows, int pageNumber = 0,
                              int pageTotal = 0);

}  // namespace engine::tiff
