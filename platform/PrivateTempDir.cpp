#include "platform/PrivateTempDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "common/Paths.h"

namespace platform {
namespace {

constexpr char kPrefix[] = "vellora-";
constexpr size_t kUniqueLetters = 6;  // the "XXXXXX" mkdtemp fills in
constexpr char kLockName[] = ".lock";
constexpr int kAttempts = 4;

std::mutex& CurrentLock() {
    static std::mutex lock;
    return lock;
}

const PrivateTempDir*& Current() {
    static const PrivateTempDir* current = nullptr;
    return current;
}

// The folder to make the private folder in, or empty with `*why` set.
std::string TempRoot(std::string* why) {
    const char* fromEnvironment = std::getenv("TMPDIR");
    if (fromEnvironment == nullptr || *fromEnvironment == '\0') {
        return "/tmp";
    }
    const std::string root = common::WithoutTrailingSlashes(fromEnvironment);
    struct stat info {};
    if (::stat(fromEnvironment, &info) != 0) {
        *why = "the temporary folder " + std::string(fromEnvironment) + " (TMPDIR): " +
               std::strerror(errno);
        return {};
    }
    if (!S_ISDIR(info.st_mode)) {
        *why = "the temporary folder " + std::string(fromEnvironment) + " (TMPDIR): " +
               std::strerror(ENOTDIR);
        return {};
    }
    return root.empty() ? "/" : root;
}

void LockForGood(int fd) {
    // Blocks only while another process's RemoveAbandoned holds the new folder's lock.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

}  // namespace

PrivateTempDir::PrivateTempDir() {
    const std::string root = TempRoot(&error_);
    if (root.empty()) {
        return;
    }
    static std::once_flag cleared;
    std::call_once(cleared, [&root] { RemoveAbandoned(root); });

    for (int attempt = 0; attempt < kAttempts && path_.empty(); ++attempt) {
        const std::string pattern = root + "/" + kPrefix + std::string(kUniqueLetters, 'X');
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) {  // mode 0700
            error_ = "cannot create a temporary folder in " + root + ": " + std::strerror(errno);
            return;
        }
        const std::string folder = std::string(name.data()) + "/";
        const int fd = ::open((folder + kLockName).c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            // Gone already: another process's clean-up took it before the lock was there.
            continue;
        }
        LockForGood(fd);
        struct stat info {};
        if (::fstat(fd, &info) != 0 || info.st_nlink == 0) {
            ::close(fd);  // removed while this process waited for the lock: make another
            continue;
        }
        lockFd_ = fd;
        path_ = folder;
        error_.clear();
    }
    if (path_.empty() && error_.empty()) {
        error_ = "cannot create a temporary folder in " + root;
    }
    std::lock_guard<std::mutex> guard(CurrentLock());
    if (!Current() && !path_.empty()) {
        Current() = this;
    }
}

PrivateTempDir::~PrivateTempDir() {
    {
        std::lock_guard<std::mutex> guard(CurrentLock());
        if (Current() == this) {
            Current() = nullptr;
        }
    }
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

std::string PrivateTempDir::CurrentPath(std::string* why) {
    {
        std::lock_guard<std::mutex> guard(CurrentLock());
        if (Current()) {
            return Current()->Path();
        }
    }
    // No owner: one folder for the rest of the run, removed at exit.
    static const PrivateTempDir fallback;
    if (why != nullptr) {
        *why = fallback.Error();
    }
    return fallback.Path();
}

int PrivateTempDir::RemoveAbandoned(const std::string& root) {
    const std::string folder = common::WithTrailingSlash(root);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.size() != sizeof kPrefix - 1 + kUniqueLetters ||
            name.compare(0, sizeof kPrefix - 1, kPrefix) != 0) {
            continue;
        }
        const std::string path = folder + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid()) {
            continue;
        }
        const int fd = ::open((path + "/" + kLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            continue;
        }
        // A shared lock is refused while the owner holds its own; holding it keeps a process
        // that is making this very folder waiting until it is gone (see the constructor).
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            std::error_code error;
            std::filesystem::remove_all(path, error);
            removed += error ? 0 : 1;
        }
        ::close(fd);
    }
    return removed;
}

}  // namespace platform
