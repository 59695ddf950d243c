#pragma once

#include <string>

namespace ui::help {

// Where the program's help page lives. In the build tree it lies beside the program
// (bin/help.html); once installed it lies in the shared data folder
// (<prefix>/share/vellora/help.html, next to <prefix>/bin). The first of these that exists
// wins; when neither does, the path beside the program is returned, so that opening it simply
// fails.
std::string LocateHelpFile();

// The same search, for a program file at programPath (tests use it).
std::string LocateHelpFileFor(const std::string& programPath);

}  // namespace ui::help
