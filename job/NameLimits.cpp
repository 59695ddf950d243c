/*
 * Tells, without creating anything, whether a path is too long to write: its levels are measured
 * against the limit of the nearest folder that answers, the whole against PATH_MAX.
 */
#include "job/NameLimits.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

namespace job {
namespace {

// The longest level the file system of `path`'s nearest existing folder takes.
long LongestLevel(const std::string& path) {
    std::string folder = path.substr(0, path.rfind('/') + 1);
    while (true) {
        const long most = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
        if (most > 0 || folder.empty() || folder == "/") {
            return most > 0 ? most : NAME_MAX;
        }
        folder.pop_back();  // the trailing '/'
        // Without another '/', npos + 1 wraps to 0: "out/" becomes empty, so the next round asks
        // "." and ends.
        folder.erase(folder.rfind('/') + 1);
    }
}

}  // namespace

std::string NameTooLong(const std::string& path) {
    // PATH_MAX counts the terminating null, so a path of exactly that size is too long.
    bool tooLong = path.size() >= PATH_MAX;
    const long most = LongestLevel(path);
    for (size_t start = 0; !tooLong && start < path.size();) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        tooLong = static_cast<long>(end - start) > most;
        start = end + 1;
    }
    return tooLong ? "cannot write " + path + ": " + std::strerror(ENAMETOOLONG) : std::string();
}

}  // namespace job
