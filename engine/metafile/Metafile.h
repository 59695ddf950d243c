#pragma once

#include "engine/kit/Status.h"

namespace engine::api {
struct CImgConverter;
}  // namespace engine::api

namespace engine::metafile {

// Writes the first input as a picture inside an enhanced metafile (format code 2) or a
// Windows metafile (format code 3): a white background rectangle and one stretched bitmap
// drawing of the picture. Ok only when the file was written.
kit::Status WriteEmf(api::CImgConverter& converter);
kit::Status WriteWmf(api::CImgConverter& converter);

}  // namespace engine::metafile
