#pragma once

#include <cstdint>
#include <string>

#include "settings/ConvertSettings.h"

namespace job {

// A render worker's own memory, whatever the page: the renderer and MuPDF's caches, the engine,
// the process. Measured on the sample documents with a page of a few pixels, rounded up.
constexpr uint64_t kWorkerOwnMemory = uint64_t{24} << 20;

// What a render worker will need at its peak to write a `width` x `height` page of the engine
// format `formatCode` with `settings`: its own memory and the page's pixels times the format's
// factor (common/OutputFormats.h). A page that is not written as it comes (a colour mode other
// than the format's default, rotated, resized) is held whole: at least three bytes a pixel and
// its reduced copy, plus the resized picture.
uint64_t PageMemoryEstimate(int formatCode, const settings::ConvertSettings& settings, int width,
                            int height);

// "page 3 needs about 1490 MiB of memory, the limit is 600 MiB"
std::string PageExceedsMemoryLimit(int page, uint64_t needs, uint64_t limit);

// Bytes as a person reads a memory size: whole MiB, rounded up.
std::string Mebibytes(uint64_t bytes);

}  // namespace job
