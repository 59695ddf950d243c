#pragma once

#include "engine/api/Converter.h"
#include "engine/kit/Status.h"

namespace engine::api {

// True for the formats the raster writer handles (BMP, JPEG, PNG, GIF, PCX, TGA, JP2, Sun
// Raster, JPC, WebP, AVIF, JPEG XL).
bool IsRasterFormat(int format);

// Converts the first input of the instance into its output path in the instance's raster
// format: load, colour step, resolution, rotation, quality, resize, save. Fails, writing
// nothing, when the input cannot be loaded, a step fails or the file cannot be written.
kit::Status RunRasterWriter(const CImgConverter& converter);

}  // namespace engine::api
