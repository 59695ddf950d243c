#pragma once

#include <string>

#include "engine/codecs/PictureInput.h"
#include "engine/kit/BlackWhite.h"
#include "engine/kit/Image.h"
#include "engine/kit/Metadata.h"
#include "engine/kit/Status.h"

namespace engine::tiff {

// The options that shape one TIFF page.
struct TiffPageSettings {
    int inputType = 1;
    int compression = 2;   // engine compression code, 0 to 7
    int paletteDepth = 0;  // 0, 1, 4 or 8
    bool gray = false;     // may be forced on by the colour step (code 7 with 256 colours)
    int quality = 75;      // low 8 bits used
    int xDpi = 150;
    int yDpi = 150;
    int angle = 0;
    int width = 0;  // resized as kit::SizeRule says
    int height = 0;
    bool fit = false;
    bool fitEnlarge = false;
    kit::BlackWhiteRule blackWhite;  // how a 1-bit page is made
    kit::Metadata metadata;          // what the page says besides its pixels
};

// Loads `input` into `page` (which then holds only what this load produced) and prepares it
// for the TIFF encoder: colour step, resolution, TIFF codec option, JPEG quality, rotation,
// resize. On a load failure `page` is left empty.
kit::Status PrepareTiffPage(kit::Image& page, const codecs::PictureInput& input,
                            TiffPageSettings& settings);

}  // namespace engine::tiff
