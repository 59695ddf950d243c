#pragma once

#include <string>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::codecs {
class RowStream;
}  // namespace engine::codecs

namespace engine::tiff {

// Pages written straight into a merged TIFF whose hidden file somebody else keeps (the job
// that will put it in place), so that a page never has to travel to that owner as a bitmap.
// `place` 1 begins the file, which must be empty; n > 1 adds page n after the n - 1 pages
// already there. Each page is "Page n", PageNumber n - 1 of `pageTotal` (0: unknown), with its
// directory written right after its data, as MergedTiff writes them. The file is never renamed
// or removed here; a page that fails may leave it damaged, and its owner then removes it.
kit::Status AppendPageInPlace(const std::string& path, int place, int pageTotal,
                              const kit::Image& page);
// The same for a 24-bit page read from its rows, strip by strip, never whole.
kit::Status AppendRowsInPlace(const std::string& path, int place, int pageTotal,
                              codecs::RowStream& rows);

}  // namespace engine::tiff
