#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/codecs/RowStream.h"
#include "engine/kit/Status.h"

namespace engine::codecs {

// Writes the stream's rows as a bitmap stores them: bottom-up, 24 bits, each row padded with
// zeros to a multiple of 4 bytes, the bottom row at byte `at` of `out`. The stream hands the rows
// out top-down, so each band takes one stretch of the file, the band's bottom row first, and is
// written there in one go after a seek: the bands fill the pixel rows from their end towards
// `at`. `out` must be seekable; where it stands afterwards is not said. Failures read "`what`:
// write failed" and "`what`: the picture's rows could not be had".
kit::Status WriteBottomUpRows(RowStream& rows, FILE* out, uint64_t at, const std::string& what);

}  // namespace engine::codecs
