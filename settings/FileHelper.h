#pragma once

#include <cstdint>
#include <string>

namespace settings {

// File-system operations used by the settings, the renderer bridge, the job and the window.
// The object holds no data. Paths are plain narrow texts of any length.
class CFileHelper {
public:
    // The folder of the running program (from /proc/self/exe) followed by `name`; empty when the
    // program's path cannot be found.
    std::string MakeModuleFilePath(const std::string& name) const;

    // Creates every folder along `path` up to its last '/', like mkdir -p; the text after the
    // last '/' is never created. Failures (existing folders included) are ignored.
    void CreateFolderPath(const std::string& path) const;

    // The folder that holds the user's desktop folder, ending with '/': the parent of
    // XDG_DESKTOP_DIR from $XDG_CONFIG_HOME/user-dirs.dirs, else of ~/Desktop.
    std::string GetDefaultOutputRoot() const;

    // 1 when `path` names a regular file that can be opened for reading, else 0.
    int IsFileReadable(const std::string& path) const;

    // Size in kilobytes, a part of a kilobyte from 0.1 KB on counting as a whole one; 0 when
    // the path names no regular file.
    std::int64_t GetFileSizeKB(const std::string& path) const;
};

}  // namespace settings
