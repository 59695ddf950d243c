#pragma once

#include <istream>
#include <string>
#include <vector>

namespace cli {

struct PathList {
    std::vector<std::string> paths;
    std::string error;  // names the list at fault; empty when all is well
};

// The paths of a list as `find` writes them: one a line, or each ended by a NUL byte when
// `nullSeparated`. Empty entries are left out; the last entry needs no terminator. A line loses
// the carriage returns, blanks and tabs at its end (a list from Windows, an editor's trailing
// blanks) and keeps every other byte; a NUL-ended entry keeps every byte, as names may hold
// them.
std::vector<std::string> SplitPathList(std::istream& in, bool nullSeparated);

// The list in the file `name`, or on standard input for "-".
PathList ReadPathList(const std::string& name, bool nullSeparated);

}  // namespace cli
