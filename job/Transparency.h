#pragma once

#include <string>

#include "common/OutputFormats.h"
#include "settings/ConvertSettings.h"

namespace job {

// Why pages cannot be written with their transparency in `row`'s format at all ("jpg files
// carry no transparency (png, tif, tga, webp, avif and jxl do)"); empty when the format can
// carry it (its row's alpha column).
std::string FormatTransparencyRefusal(const common::formats::FormatRow& row);

// Why the settings `s` cannot write transparent pages in `row`'s format: the format's reason
// above, or a choice that takes the alpha away (a colour mode other than true colour, a
// resizing or rotation, a merged TIFF). Empty when they can, and whenever the background is
// not transparent. (A TIFF's JPEG compression, the default, gives way to LZW in the engine, as
// for every page JPEG cannot code.)
std::string TransparencyRefusal(const common::formats::FormatRow& row,
                                const settings::ConvertSettings& s);

}  // namespace job
