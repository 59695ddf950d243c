#pragma once

#include "kit/Image.h"
#include "kit/Status.h"

typedef struct tiff TIFF;

namespace imgconv {

// Encodes `page` as the next image of `tif` and writes its directory right after the data.
// The compression is the page's TIFF codec option (fitted to what the page can carry), the
// JPEG quality and resolution are the page's own. `pageNumber` 0 writes a single-page
// image (NewSubfileType 0); n > 0 a page of a multi-page file (NewSubfileType 2, PageNumber
// n, n and PageName "Page n").
imgkit::Status WriteTiffPage(TIFF* tif, const imgkit::Image& page, int pageNumber);

}  // namespace imgconv
