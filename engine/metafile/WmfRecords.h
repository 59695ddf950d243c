#pragma once

#include <cstdint>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"
#include "engine/metafile/MetafileBytes.h"

namespace engine::metafile {

// A Windows disk metafile (no placeable header) in logical units of one pixel that paints a
// white `width` x `height` rectangle and stretches `picture` over it: white pen and brush
// created and selected, the rectangle, the default black pen and white brush selected again,
// the white ones deleted, stretch mode COLORONCOLOR, one StretchDIB with SRCCOPY, end.
// Coordinates are 16-bit: sizes above 32767 are refused.
kit::Status BuildWmf(const kit::Image& picture, int32_t width, int32_t height, MetafileBytes& out);

}  // namespace engine::metafile
