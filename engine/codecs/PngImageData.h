#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/codecs/PngChunks.h"
#include "engine/kit/Status.h"

namespace engine::codecs::png {

// The sizes that choose how a true-colour picture's image data is compressed: filtered data up
// to `wholeBytes` in one call, bigger pictures in segments of whole rows of about
// `segmentBytes`. Tests make them small to reach the segments with small pictures.
struct DeflateLimits {
    size_t wholeBytes = size_t{16} << 20;
    size_t segmentBytes = size_t{1} << 20;
};

// A 24-bit picture read from its top row down: `row(y)` gives row y as blue, green, red, or
// null when it cannot be had. `rowsStay`: a row handed out stays readable while later rows are
// asked for (a picture in memory); otherwise only the last one does (a row stream).
struct TrueColourRows {
    int width = 0;
    int height = 0;
    std::function<const uint8_t*(int y)> row;
    bool rowsStay = false;
    // When set, the picture can instead put all its rows straight into the caller's memory,
    // row y at to + y * stride, blue, green, red; false when they cannot be had.
    std::function<bool(uint8_t* to, ptrdiff_t stride)> readAll;
};

// Writes the picture's image data after png_write_info: every row in red, green, blue order,
// unfiltered when the picture is deflated whole, filtered with "up" (the first against a row of
// zeros) when in segments, deflated into one zlib stream, as IDAT chunks. `threads` (1 or more) may deflate the segments of a big picture; the bytes are the same
// for every count.
kit::Status WriteTrueColourData(png_structp png, const FileSink& file,
                                const TrueColourRows& picture, int threads,
                                const DeflateLimits& limits);

}  // namespace engine::codecs::png
