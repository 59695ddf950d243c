#pragma once

#include <string>
#include <string_view>

namespace job {

// An engine format code (ICF_*) and the extension its files get, with the leading dot.
struct OutputFormat {
    int code = 4;
    std::string extension = ".jpg";
};

// Reads the format from an item text of the window's format list: the text is searched, with
// case, for ".tif", ".jpg", ".bmp", ".gif", ".png", ".pcx", ".wmf", ".emf", ".tga", ".jp2",
// ".ras" and ".jpc" in this order; a match counts only after the first character and each match
// replaces an earlier one. Without a match the format is JPEG.
OutputFormat FormatFromItemText(std::string_view itemText);

// The item text at `type` (common::words::format::kLabels), empty when `type` is outside the
// list.
std::string FormatItemText(int type);

}  // namespace job
