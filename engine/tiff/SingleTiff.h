#pragma once

#include <string>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::codecs {
class RowStream;
}  // namespace engine::codecs

namespace engine::tiff {

// Saves `page` as a single-page TIFF at `path`. The file appears only when complete; on any
// failure nothing is left behind and an older file at `path` stays as it was.
kit::Status SaveSingleTiff(const kit::Image& page, const std::string& path);

// The same for a 24-bit page read from its top row down (codecs::RowStream), never whole, with
// the stream's codec option as the kit's TIFF compression and its JPEG quality; the bytes
// SaveSingleTiff writes for the same page and settings. A source that fails is reported in its
// own words.
kit::Status SaveSingleTiffRows(codecs::RowStream& rows, const std::string& path);

}  // namespace engine::tiff
