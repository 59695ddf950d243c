/*
 * Handles paths as plain text and makes folders on disk. The text helpers only cut, extend or
 * replace characters and never look at the file system. The two folder makers go through a path
 * level by level from the top, pass over what exists, and stop at the first failure with its errno
 * value.
 */
#include "common/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace common {

std::string WithTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

std::string WithoutTrailingSlashes(std::string path) {
    // Stopping at one character is what keeps the root: "a//" gives "a" and "//" gives "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Each '/' ends one level: "/a//b/c" makes "/a", skips the second '/', makes "/a//b" and leaves
// "c" alone.
int CreateFolders(const std::string& path, mode_t mode, std::string* failedLevel) {
    // From the second byte on: a leading '/' is the root, which is never made.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (path[slash - 1] == '/') {
            continue;  // a doubled '/': the level before it is made already
        }
        const std::string level = path.substr(0, slash);
        if (::mkdir(level.c_str(), mode) != 0 && errno != EEXIST) {
            // Kept before the text is copied, since an allocation may change errno.
            const int error = errno;
            if (failedLevel != nullptr) {
                *failedLevel = level;
            }
            return error;
        }
    }
    return 0;
}

std::string SafeNameLevel(std::string_view level) {
    if (level.empty()) {
        return "_";
    }
    // The empty level must be handled before this: the search finds nothing in it either, and the
    // result would stay empty.
    if (level.find_first_not_of('.') == std::string_view::npos) {
        return std::string(level.size(), '_');
    }
    return std::string(level);
}

int CreateFoldersBelow(const std::string& root, const std::string& below, mode_t mode,
                       std::string* failedLevel) {
    std::vector<std::string_view> levels;
    const std::string_view text(below);
    // All levels are checked before the disk is touched. "a//b/f" gives the levels a and b;
    // "a/../b/" stops with "a/.." as the failed level.
    for (size_t start = 0, slash; (slash = text.find('/', start)) != std::string_view::npos;
         start = slash + 1) {
        const std::string_view level = text.substr(start, slash - start);
        if (level == "." || level == "..") {
            if (failedLevel != nullptr) {
                *failedLevel = std::string(text.substr(0, slash));
            }
            return EINVAL;
        }
        if (!level.empty()) {
            levels.push_back(level);
        }
    }
    int folder = ::open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        if (failedLevel != nullptr) {
            *failedLevel = root;
        }
        return errno;
    }
    std::string made;
    for (const std::string_view level : levels) {
        made += level;
        made += '/';
        const std::string name(level);
        // EEXIST also comes back for a plain file of that name; the openat below then refuses it
        // with ENOTDIR.
        if (::mkdirat(folder, name.c_str(), mode) != 0 && errno != EEXIST) {
            const int error = errno;
            ::close(folder);
            if (failedLevel != nullptr) {
                *failedLevel = made;
            }
            return error;
        }
        // Without O_NOFOLLOW: a link the user put in the tree leads where the user meant.
        const int next = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Taken before close, which may overwrite errno; it is used only when openat failed.
        const int error = errno;
        ::close(folder);
        if (next < 0) {
            if (failedLevel != nullptr) {
                *failedLevel = made;
            }
            return error;
        }
        // The parent is closed already, so one descriptor at most stays open between levels,
        // however deep the path.
        folder = next;
    }
    ::close(folder);
    return 0;
}

std::string ProgramPath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0) {
            return {};
        }
        // readlink cuts silently and adds no end byte, so a full buffer may mean a cut path: 256
        // bytes read into 256 leads to another try with 512.
        if (static_cast<size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
        buffer.resize(buffer.size() * 2);  // cut short: try again with room for more
    }
}

std::string ProgramFolder() {
    const std::string program = ProgramPath();
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

}  // namespace common
