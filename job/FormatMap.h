#pragma once

#include <array>
#include <string>
#include <string_view>

namespace job {

// The items of the window's output format list, in list order (index = the "type" value).
// The TIFF item ends with a blank, as the list has always shown it.
inline constexpr std::array<const char*, 12> kFormatItemTexts = {
    "JPEG Files(*.jpg)", "TIFF Files(*.tif) ",    "BMP Files(*.bmp)",      "PNG Files(*.png)",
    "GIF Files(*.gif)",  "PCX Files(*.pcx)",      "WMF Files(*.wmf)",      "EMF Files(*.emf)",
    "TGA Files(*.tga)",  "JPEG2000 Files(*.jp2)", "JPEG2000 Files(*.jpc)", "RAS Files(*.ras)"};

// An engine format code (ICF_*) and the extension its files get, with the leading dot.
struct OutputFormat {
    int code = 4;
    std::string extension = ".jpg";
};

// Reads the format from an item text: the text is searched, with case, for ".tif", ".jpg",
// ".bmp", ".gif", ".png", ".pcx", ".wmf", ".emf", ".tga", ".jp2", ".ras" and ".jpc" in this
// order; a match counts only after the first character and each match replaces an earlier
// one. Without a match the format is JPEG.
OutputFormat FormatFromItemText(std::string_view itemText);

// The item text at `type`, empty when `type` is outside the list.
std::string FormatItemText(int type);

}  // namespace job
