/*
 * Builds the sentence that refuses a transparent background, or an empty string when nothing
 * stands against it. The format is asked first, then the colour mode, resizing or rotation and the
 * merged TIFF, and the first hit is returned alone.
 */
#include "job/Transparency.h"

#include "common/ProductWords.h"

namespace job {

namespace formats = common::formats;

std::string FormatTransparencyRefusal(const formats::FormatRow& row) {
    if (row.alpha) {
        return {};
    }
    std::string carriers;
    int left = 0;
    // Counting the carriers first lets the second loop choose each separator by how many are left:
    // of three, the first is followed by ", ", the second by " and " and the last by nothing.
    for (const formats::FormatRow& other : formats::kRows) {
        left += other.alpha ? 1 : 0;
    }
    for (const formats::FormatRow& other : formats::kRows) {
        if (!other.alpha) {
            continue;
        }
        --left;
        carriers += std::string(other.cliName) + (left > 1 ? ", " : left == 1 ? " and " : "");
    }
    return std::string(row.cliName) + " files carry no transparency (" + carriers + " do)";
}

std::string TransparencyRefusal(const formats::FormatRow& row, const settings::ConvertSettings& s) {
    if (s.background != settings::kTransparentBackground) {
        return {};
    }
    if (std::string format = FormatTransparencyRefusal(row); !format.empty()) {
        return format;
    }
    const std::string name(row.cliName);
    namespace colour = common::words::colour;
    const std::string& mode = s.Colour(row.id);
    if (!row.colourKey.empty() && !mode.empty() && mode != colour::kTrueColour) {
        return "transparency is kept in \"" + std::string(colour::kTrueColour) + "\" " + name +
               " files only, not in \"" + mode + "\" ones";
    }
    // An Exact fit with a width or height of 0 counts as no resizing; other fits count whatever
    // the sizes are.
    const bool resized =
        s.resize == 1 && (s.fit != settings::ResizeFit::Exact || (s.width > 0 && s.height > 0));
    if (resized || s.angle != 0) {
        return std::string("transparency is kept only in pages written as drawn, not ") +
               (resized ? "resized" : "rotated");
    }
    if (row.id == formats::Format::Tif && s.multpage == 1) {
        return "a merged tif file carries no transparency; single-page tif files do";
    }
    return {};
}

}  // namespace job
