#pragma once

#include "engine/kit/Status.h"

namespace imgconv {

struct CImgConverter;

// Writes the first input as a picture inside an enhanced metafile (format code 2) or a
// Windows metafile (format code 3): a white background rectangle and one stretched bitmap
// drawing of the picture. Ok only when the file was written.
imgkit::Status WriteEmf(CImgConverter& converter);
imgkit::Status WriteWmf(CImgConverter& converter);

}  // namespace imgconv
