#pragma once

#include <string>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace imgconv {

// Saves `page` as a single-page TIFF at `path`. The file appears only when complete; on any
// failure nothing is left behind and an older file at `path` stays as it was.
imgkit::Status SaveSingleTiff(const imgkit::Image& page, const std::string& path);

}  // namespace imgconv
