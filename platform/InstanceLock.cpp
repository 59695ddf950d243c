/*
 * Lets one process at a time hold a named lock, by flock on a file that stays on disk after the
 * release. Acquire works out the path, opens and checks the file, then tries the lock without
 * waiting; the object it returns carries the outcome, and an open descriptor only when the lock is
 * held. The path is kept even when another process holds the lock, so the socket path beside it
 * can still be derived.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/Paths.h"

namespace platform {

namespace {

std::string EnvFolder(const char* variable) {
    const char* value = std::getenv(variable);
    // An unset, empty or relative value is refused; a relative one would make the lock's place
    // depend on the current directory.
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    std::error_code error;
    if (!std::filesystem::is_directory(value, error)) {
        return {};
    }
    return value;
}

std::string RuntimeFolder() {
    return EnvFolder("XDG_RUNTIME_DIR");
}

constexpr std::string_view kLockExtension = ".lock";
constexpr std::string_view kSocketExtension = ".socket";

std::string BesideLock(const std::string& lockPath) {
    // "/tmp/app-1000.lock" becomes "/tmp/app-1000.socket"; an empty path, as after a refused name,
    // gives an empty result.
    if (!lockPath.ends_with(kLockExtension)) {
        return {};
    }
    return lockPath.substr(0, lockPath.size() - kLockExtension.size()) +
           std::string(kSocketExtension);
}

}  // namespace

InstanceLock::~InstanceLock() {
    Release();
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      outcome_(std::exchange(other.outcome_, Outcome::Unavailable)),
      path_(std::move(other.path_)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far goes first: overwriting fd_ would leave its descriptor open and the
        // lock taken.
        Release();
        fd_ = std::exchange(other.fd_, -1);
        outcome_ = std::exchange(other.outcome_, Outcome::Unavailable);
        path_ = std::move(other.path_);
    }
    return *this;
}

void InstanceLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the only descriptor of the open file drops the flock
        fd_ = -1;
    }
}

std::string InstanceLock::DefaultFolder() {
    std::string folder = RuntimeFolder();
    if (folder.empty()) {
        folder = EnvFolder("TMPDIR");
    }
    return folder.empty() ? std::string("/tmp") : folder;
}

std::string InstanceLock::LockFilePath(const std::string& name, const std::string& folder) {
    const std::string path = common::WithTrailingSlash(folder);
    const std::string runtime = RuntimeFolder();
    // In the user's own runtime folder the plain name is enough, as in "app.lock". Elsewhere users
    // may share the folder, so the effective user id keeps them apart: "app-1000.lock" for user
    // 1000.
    const bool privateFolder =
        !runtime.empty() && std::filesystem::path(folder).lexically_normal() ==
                                std::filesystem::path(runtime).lexically_normal();
    if (privateFolder) {
        return path + name + std::string(kLockExtension);
    }
    return path + name + "-" + std::to_string(::geteuid()) + std::string(kLockExtension);
}

std::string InstanceLock::SocketFilePath(const std::string& name, const std::string& folder) {
    return BesideLock(LockFilePath(name, folder));
}

std::string InstanceLock::socketPath() const {
    return BesideLock(path_);
}

std::string InstanceLock::ProgramBaseName() {
    const std::filesystem::path program = common::ProgramPath();
    if (program.stem().empty()) {
        return "vellora";
    }
    return program.stem().string();
}

InstanceLock InstanceLock::Acquire(const std::string& name, const std::string& folder) {
    InstanceLock lock;
    if (name.empty() || name.find('/') != std::string::npos) {
        return lock;
    }
    lock.path_ = LockFilePath(name, folder.empty() ? DefaultFolder() : folder);

    // A file left by an earlier run is opened again, since the lock and not the file's existence
    // counts. Close-on-exec matters because a started program that inherited the descriptor would
    // keep the lock alive after Release. A symbolic link in the file's place makes the open fail.
    const int fd = ::open(lock.path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return lock;
    }
    // A lock file that someone else created (in a shared folder) or that is not a plain file
    // is not ours to trust: another user could hold it to keep this program from starting.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return lock;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // errno is read before close, which may change it.
        lock.outcome_ = (errno == EWOULDBLOCK) ? Outcome::HeldElsewhere : Outcome::Unavailable;
        ::close(fd);
        return lock;
    }
    lock.fd_ = fd;
    lock.outcome_ = Outcome::Acquired;
    return lock;
}

}  // namespace platform
