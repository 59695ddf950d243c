#include "job/PartialOutput.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <memory>

namespace job {
namespace {

constexpr size_t kUniqueLetters = 6;  // the "XXXXXX" that mkstemp fills in

bool IsHiddenFileOf(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + kUniqueLetters ||
        entry.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (size_t i = prefix.size(); i < entry.size(); ++i) {
        if (std::isalnum(static_cast<unsigned char>(entry[i])) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

void RemovePartialOutput(const std::string& outputPath) {
    const size_t slash = outputPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "./" : outputPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? outputPath : outputPath.substr(slash + 1);
    if (name.empty()) {
        return;
    }
    // The same shortening as the engine's: "." before the name and ".XXXXXX" after it must fit.
    constexpr size_t kDecoration = 1 + 1 + kUniqueLetters;
    const std::string stem =
        name.size() + kDecoration > NAME_MAX ? name.substr(0, NAME_MAX - kDecoration) : name;
    const std::string prefix = "." + stem + ".";

    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string entryName = entry->d_name;
        if (!IsHiddenFileOf(entryName, prefix)) {
            continue;
        }
        const std::string path = folder + entryName;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            ::unlink(path.c_str());
        }
    }
}

}  // namespace job
