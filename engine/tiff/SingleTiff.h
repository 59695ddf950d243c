#pragma once

#include <string>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::tiff {

// Saves `page` as a single-page TIFF at `path`. The file appears only when complete; on any
// failure nothing is left behind and an older file at `path` stays as it was.
kit::Status SaveSingleTiff(const kit::Image& page, const std::string& path);

}  // namespace engine::tiff
