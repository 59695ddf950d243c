#pragma once

#include <cstdint>

#include "engine/kit/Status.h"
#include "engine/metafile/Dib.h"
#include "engine/metafile/MetafileBytes.h"

namespace engine::metafile {

// A Windows disk metafile (no placeable header) in logical units of one pixel that paints a
// white `width` x `height` rectangle and stretches `picture` over it: white pen and brush
// created and selected, the rectangle, the default black pen and white brush selected again,
// the white ones deleted, stretch mode COLORONCOLOR, one StretchDIB with SRCCOPY, end.
// Coordinates are 16-bit: sizes above 32767 are refused.
// The bitmap record's rows are not part of `out` (its `bits` stay null): the caller gives them.
kit::Status BuildWmf(const DibPicture& picture, int32_t width, int32_t height, MetafileBytes& out);

}  // namespace engine::metafile
