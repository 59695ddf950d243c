#pragma once

#include <string>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::codecs {

// Loads the file at `path` into `image`: tried as `inputType` (a kit format id, 0 when unknown)
// first, then as every type the kit reads (BMP, GIF, JPEG, PNG, TIFF). On success the picture is
// replaced while the image's resolution, JPEG quality and codec options stay; on failure the
// image is left as it was and the Status tells why.
kit::Status LoadImage(kit::Image& image, const std::string& path, int inputType);

// Saves `image` at `path` in the format with kit id `formatId` (BMP, GIF, JPEG, PNG, TGA, PCX,
// JP2, JPC, Sun Raster, WebP, AVIF, JPEG XL). The file appears only once it is complete: a failure leaves no file
// behind and an existing file at `path` untouched.
kit::Status SaveImage(const kit::Image& image, const std::string& path, int formatId);

}  // namespace engine::codecs
