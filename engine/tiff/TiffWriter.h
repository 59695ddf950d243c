#pragma once

#include "engine/kit/Status.h"

namespace imgconv {

struct CImgConverter;

// Writes the instance's inputs as TIFF (format code 7). With the merge flag clear, the first
// input becomes a single-page file at the output path. With the merge flag set, every input
// is appended in list order as a page of the merged file, which appears at its path, complete,
// when the instance is destroyed. Ok only when every page asked for was written.
imgkit::Status RunTiffWriter(CImgConverter& converter);

}  // namespace imgconv
