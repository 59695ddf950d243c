#pragma once

#include <string>

namespace platform {

// One running copy per program name: an exclusive flock() on a per-user lock file. The lock
// belongs to the open file, so the kernel drops it when the process ends in any way; a copy
// that crashed leaves nothing stale behind. The file descriptor is close-on-exec, so programs
// started from this one (a viewer opened for a document) never keep the lock alive.
class InstanceLock {
public:
    enum class Outcome {
        Acquired,       // this process holds the lock now
        HeldElsewhere,  // another process holds it: this copy should end at once
        Unavailable,    // no lock could be taken (folder missing, foreign file, ...)
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries to take the lock for `name` in `folder`; an empty folder means DefaultFolder().
    static InstanceLock Acquire(const std::string& name, const std::string& folder = {});

    // $XDG_RUNTIME_DIR when it names a folder; otherwise $TMPDIR, else /tmp.
    static std::string DefaultFolder();
    // The lock file for `name` in `folder`. Outside $XDG_RUNTIME_DIR, which is private to the
    // user already, the user id is part of the name.
    static std::string LockFilePath(const std::string& name, const std::string& folder);
    // The socket on which the copy that holds the lock for `name` takes documents from later
    // copies: beside the lock file, named like it with ".socket" in place of ".lock".
    static std::string SocketFilePath(const std::string& name, const std::string& folder);
    // The running program file's name without folder and extension ("vellora").
    static std::string ProgramBaseName();

    Outcome outcome() const { return outcome_; }
    const std::string& path() const { return path_; }
    // The socket beside this lock's file; empty when no lock file was named.
    std::string socketPath() const;
    void Release();

private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Unavailable;
    std::string path_;
};

}  // namespace platform
