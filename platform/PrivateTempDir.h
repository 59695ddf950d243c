#pragma once

#include <mutex>
#include <string>

namespace platform {

// A temporary folder private to this process: created with mode 0700 under $TMPDIR (or /tmp
// when TMPDIR is unset or empty) with an unpredictable name, and removed with everything in it
// when the object goes. A TMPDIR that names no folder is not replaced by /tmp: the folder is
// then not made and Error() says why, so a batch job does not fill a disk it was told to keep
// off.
//
// While the object lives it holds a lock on the file ".lock" inside the folder (flock). A
// process that is killed cannot remove its folder, but the kernel drops its lock; so the first
// folder a process makes first removes the folders of ended processes beside it
// (RemoveAbandoned).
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
    // Why it could not be created, naming the folder it was to go in; empty when it was.
    const std::string& Error() const { return error_; }

    // Empty when no folder can be made; then `why`, when given, says why.
    static std::string CurrentPath(std::string* why = nullptr);

    // Removes the folders this class made under `root` whose processes have ended: only this
    // user's, only those with the lock file, and only when nothing holds that lock (a living
    // process here, or on another machine through a shared file system's lock service). A
    // folder without the lock file (being made this moment, or made by an older program) is
    // left alone. Returns how many it removed.
    static int RemoveAbandoned(const std::string& root);

private:
    std::string path_;
    std::string error_;
    int lockFd_ = -1;
};

}  // namespace platform
