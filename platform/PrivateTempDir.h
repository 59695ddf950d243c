#pragma once

#include <mutex>
#include <string>

namespace platform {

// A temporary folder private to this process: created with mode 0700 under $TMPDIR (or /tmp)
// with an unpredictable name, and removed with everything in it when the object goes.
//
// The program owns one for its whole run; code that needs "the temporary folder" asks
// PrivateTempDir::CurrentPath(), which answers with the folder of the oldest living object, or
// with a folder made on first use and removed at exit when the program made none.
class PrivateTempDir {
public:
    PrivateTempDir();
    ~PrivateTempDir();
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

    // The folder with a trailing '/'; empty when it could not be created.
    const std::string& Path() const { return path_; }

    static std::string CurrentPath();

private:
    std::string path_;
};

}  // namespace platform
