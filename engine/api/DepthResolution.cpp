/*
 * Settles one colour depth from the request, the format and the gray flag, then stores it as the
 * palette depth, with 0 standing for 24 bits.
 */
#include "engine/api/DepthResolution.h"

#include "engine/imgconv.h"

namespace engine::api {
namespace {

bool IsPaletteDepth(int depth) {
    return depth == 1 || depth == 4 || depth == 8;
}

int ResolvedDepth(CImgConverter& converter) {
    const int format = converter.format;
    int depth = converter.requestedDepth;
    // A request of 32 becomes 8 for GIF and 24 elsewhere.
    if (!IsPaletteDepth(depth)) {
        depth = format == ICF_GIF ? 8 : 24;
    }
    switch (format) {
        case ICF_JPG:
            // The flag is set before it is read below, so this same run already gets 8; a request
            // of 4 without gray gives 24.
            if (depth == 8) {
                converter.gray = 1;
            }
            return converter.gray != 0 ? 8 : 24;
        case ICF_TGA:
            return depth == 8 ? 8 : 24;
        case ICF_JP2:
        case ICF_JPC:
        case ICF_RAS:
        case ICF_WEBP:
        case ICF_AVIF:
        case ICF_JXL:
            return converter.gray != 0 ? 8 : 24;
        default:
            return depth;
    }
}

}  // namespace

void ResolveDepths(CImgConverter& converter) {
    const int depth = ResolvedDepth(converter);
    converter.paletteDepth = IsPaletteDepth(depth) ? depth : 0;
    converter.workingDepth = 24;
}

}  // namespace engine::api
