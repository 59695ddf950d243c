#include "engine/api/Converter.h"

#include "engine/tiff/MergedTiff.h"

namespace engine::api {

CImgConverter::CImgConverter() = default;

// Members go in reverse order of declaration: the TIFF image is released before the merged
// file is closed.
CImgConverter::~CImgConverter() = default;

}  // namespace engine::api
