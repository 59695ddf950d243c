#pragma once

#include <string>

namespace engine::kit {

// What a written picture says of itself besides its pixels and resolution. Basic (the default)
// is the resolution alone, in every format that has a place for it; full adds an sRGB colour
// profile (the pages are rendered in sRGB), an XMP packet naming the source document, its page
// and the program, and TIFF's DocumentName, PageName and Software.
struct Metadata {
    bool full = false;
    std::string sourceName;  // the document's file name, without its folder; "" when not known
    int sourcePage = 0;      // the document's page, from 1; 0 when not known
};

}  // namespace engine::kit
