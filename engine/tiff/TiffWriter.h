#pragma once

#include "engine/kit/Status.h"

namespace engine::api {
struct CImgConverter;
}  // namespace engine::api

namespace engine::tiff {

// Writes the instance's inputs as TIFF (format code 7). With the merge flag clear, the first
// input becomes a single-page file at the output path. With the merge flag set, every input
// is appended in list order as a page of the merged file, which appears at its path, complete,
// when the instance is destroyed. Ok only when every page asked for was written.
kit::Status RunTiffWriter(api::CImgConverter& converter);

}  // namespace engine::tiff
