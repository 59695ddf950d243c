#pragma once

#include <string>

namespace settings {

// What becomes of an output file that exists before the run.
enum class IfExists {
    Replace,  // the new image takes its place
    Keep,     // it stays untouched and its page counts as kept
    Rename,   // the new image goes under the first free name beside it: "B_001 (2).png"
};

// The conversion settings; every field is named after its key in section "Set" of Profile.ini.
struct ConvertSettings {
    int resize = 0;
    int width = 0;
    int height = 0;
    int angle = 0;
    int xdpi = 0;
    int ydpi = 0;
    int each = 0;
    std::string bmpc;
    std::string pngc;
    std::string pcxc;
    std::string gifc;
    std::string tgac;
    std::string jp2c;
    std::string rasc;
    std::string jpcc;
    std::string jpgc;
    int JQu = 0;
    std::string tifc;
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
