#pragma once

#include <array>
#include <string>

#include "common/OutputFormats.h"

namespace settings {

// What becomes of an output file that exists before the run.
enum class IfExists {
    Replace,  // the new image takes its place
    Keep,     // it stays untouched and its page counts as kept
    Rename,   // the new image goes under the first free name beside it: "B_001 (2).png"
};

// The conversion settings; every field is named after its key in section "Set" of Profile.ini,
// but for the colour modes.
struct ConvertSettings {
    std::string& Colour(common::formats::Format format) {
        return colours[common::formats::IndexOf(format)];
    }
    const std::string& Colour(common::formats::Format format) const {
        return colours[common::formats::IndexOf(format)];
    }

    int resize = 0;
    int width = 0;
    int height = 0;
    int angle = 0;
    int xdpi = 0;
    int ydpi = 0;
    int each = 0;
    // The colour mode of each format, by its row in common/OutputFormats.h; the profile keeps
    // it under the row's colour key ("pngc"). Empty for a format without a colour choice.
    std::array<std::string, common::formats::kCount> colours;
    int JQu = 0;
    int compress = 0;
    int TJQu = 0;
    int multpage = 0;
    // Which pages, how their files are named, and what happens to a file that is there
    // already: keys "Pages", "NameTemplate" and "IfExists" (see ProfileKeys.h).
    std::string pages;         // "1-3,7" style ranges; empty: every page
    std::string nameTemplate;  // "{name}_{page:03}" style; empty: the usual names
    IfExists ifExists = IfExists::Replace;
};

// The main window's own values kept beside the record.
struct OutputChoice {
    int type = -1;       // index in the format list
    int mode = -1;       // 0 source folder, 1 specified directory
    std::string output;  // ends with '/'
};

}  // namespace settings
