#include "common/AtomicWrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/Paths.h"

namespace common {

namespace {

constexpr mode_t kFallbackUmask = 022;
constexpr size_t kUniqueLetters = 6;  // the "XXXXXX" mkstemp fills in

// "." + name + ".": the hidden name must fit where the target's name fits. A name too long for
// that gives up its end for "~" and a hash of the whole name, so that two long names differing
// only at their end (the pages of one document) still get hidden names of their own, and the
// leftovers of one are never taken for the other's.
std::string HiddenTempPrefix(std::string_view name) {
    constexpr size_t kDecoration = 1 + 1 + kUniqueLetters;  // "." before, ".XXXXXX" after
    if (name.size() + kDecoration <= NAME_MAX) {
        return "." + std::string(name) + ".";
    }
    uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char tail[1 + 16 + 1];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
    const std::string_view stem = name.substr(0, NAME_MAX - kDecoration - (sizeof tail - 1));
    return "." + std::string(stem) + tail + ".";
}

// The umask as the kernel reports it. Reading it this way leaves the mask alone, unlike umask(),
// which would have to change it for a moment while other threads may be creating files.
mode_t CurrentUmask() {
    FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr) {
        return kFallbackUmask;
    }
    mode_t mask = kFallbackUmask;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        unsigned value = 0;
        if (std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &value) == 1) {
            mask = static_cast<mode_t>(value & 0777);
            break;
        }
    }
    std::fclose(status);
    return mask;
}

// The data of the file on disk. A file system that cannot sync at all (it says EINVAL or
// ENOTSUP) has nothing more to give, and the write goes on as before.
int SyncData(int fd) {
    if (::fdatasync(fd) == 0) {
        return 0;
    }
    return errno == EINVAL || errno == ENOTSUP ? 0 : errno;
}

}  // namespace

mode_t NewFileMode() {
    return static_cast<mode_t>(0666 & ~CurrentUmask());
}

AtomicWrite::AtomicWrite(std::string targetPath) : target_(std::move(targetPath)) {}

AtomicWrite::~AtomicWrite() {
    Discard();
}

bool AtomicWrite::Fail(Step step, int error) {
    failedStep_ = step;
    error_ = error;
    Discard();
    return false;
}

bool AtomicWrite::Create(mode_t mode) {
    Discard();
    failedStep_ = Step::kNone;
    error_ = 0;
    const std::string_view name = FileNameOf(target_);
    if (name.empty() || name == "." || name == "..") {
        return Fail(Step::kCreate, EINVAL);
    }
    const std::string folder = target_.substr(0, target_.size() - name.size());
    const std::string pattern = folder + HiddenTempPrefix(name) + std::string(kUniqueLetters, 'X');
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        return Fail(Step::kCreate, errno);
    }
    fd_ = fd;
    temp_.assign(buffer.data());
    // Nobody else knows the new name yet, so this never waits; where the file system has no
    // locks the file is simply never taken for abandoned.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    // mkstemp creates the file private to its owner; the caller says what it is to be.
    if (::fchmod(fd_, mode) != 0) {
        return Fail(Step::kMode, errno);
    }
    return true;
}

bool AtomicWrite::Write(std::string_view bytes) {
    if (fd_ < 0) {
        return Fail(Step::kWrite, EBADF);
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return Fail(Step::kWrite, written < 0 ? errno : ENOSPC);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool AtomicWrite::Commit() {
    if (fd_ < 0) {
        return Fail(Step::kWrite, EBADF);
    }
    const int synced = SyncData(fd_);
    if (synced != 0) {
        return Fail(Step::kSync, synced);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        return Fail(Step::kClose, errno);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        return Fail(Step::kRename, errno);
    }
    temp_.clear();
    return true;
}

void AtomicWrite::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool IsHiddenTempOf(std::string_view entry, std::string_view name) {
    const std::string prefix = HiddenTempPrefix(name);
    if (name.empty() || entry.size() != prefix.size() + kUniqueLetters ||
        entry.substr(0, prefix.size()) != prefix) {
        return false;
    }
    for (const char c : entry.substr(prefix.size())) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

bool RemoveIfAbandoned(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_SH | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

int WriteFileAtomically(const std::string& target, std::string_view contents, mode_t mode) {
    AtomicWrite file(target);
    if (file.Create(mode) && file.Write(contents) && file.Commit()) {
        return 0;
    }
    return file.Error();
}

}  // namespace common
