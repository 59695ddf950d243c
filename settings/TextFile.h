#pragma once

#include <string>
#include <string_view>

namespace settings {

// A small text file read whole.
struct FileText {
    enum class State { Read, Missing, Unreadable };
    State state = State::Missing;
    std::string text;
};

FileText ReadWholeFile(const std::string& path);

// Writes `contents` in place of `path` by the program's one policy for that
// (common/AtomicWrite.h): readers see either the old file or the new one, never a part. The new
// file takes the old one's permissions (0666 less the umask for a new file); a symbolic link is
// followed and its target replaced. On failure nothing is left behind and the old file is
// untouched, and errno tells why.
bool ReplaceFileAtomically(const std::string& path, std::string_view contents);

}  // namespace settings
