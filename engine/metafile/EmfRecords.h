#pragma once

#include <cstdint>

#include "engine/kit/Status.h"
#include "engine/metafile/Dib.h"
#include "engine/metafile/MetafileBytes.h"
#include "engine/metafile/ReferenceDevice.h"

namespace engine::metafile {

// An enhanced metafile that paints a white `width` x `height` rectangle and stretches
// `picture` over it: header (bounds, frame in 0.01 mm on `device`, description "www"), white
// pen and brush created and selected, the rectangle, the stock pen and brush selected again,
// the white ones deleted, stretch mode COLORONCOLOR, one StretchDIBits with SRCCOPY, end.
// The bitmap record's rows are not part of `out` (its `bits` stay null): the caller gives them.
kit::Status BuildEmf(const DibPicture& picture, int32_t width, int32_t height,
                     const ReferenceDevice& device, MetafileBytes& out);

}  // namespace engine::metafile
