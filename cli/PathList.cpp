#include "cli/PathList.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace cli {

std::vector<std::string> SplitPathList(std::istream& in, bool nullSeparated) {
    std::vector<std::string> paths;
    const char separator = nullSeparated ? '\0' : '\n';
    for (std::string entry; std::getline(in, entry, separator);) {
        // A list written on Windows ends its lines with "\r\n", and an editor may leave blanks
        // at a line's end: both are invisible, so a line loses them. NUL-ended names stay
        // exact.
        while (!nullSeparated && !entry.empty() &&
               (entry.back() == '\r' || entry.back() == ' ' || entry.back() == '\t')) {
            entry.pop_back();
        }
        if (!entry.empty()) {
            paths.push_back(std::move(entry));
        }
    }
    return paths;
}

PathList ReadPathList(const std::string& name, bool nullSeparated) {
    PathList list;
    if (name == "-") {
        list.paths = SplitPathList(std::cin, nullSeparated);
        if (std::cin.bad()) {
            list.error = "cannot read the list of paths on standard input";
        }
        return list;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        list.error = "cannot read the list of paths " + name + ": " + std::strerror(errno);
        return list;
    }
    list.paths = SplitPathList(in, nullSeparated);
    if (in.bad()) {
        list.error = "cannot read the list of paths " + name;
    }
    return list;
}

}  // namespace cli
