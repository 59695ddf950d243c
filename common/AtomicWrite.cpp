#include "common/AtomicWrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "common/Paths.h"

namespace common {

namespace {

constexpr mode_t kFallbackUmask = 022;
constexpr size_t kUniqueLetters = 6;  // the "XXXXXX" mkstemp fills in

// The mark of this program's hidden files: ".vellora-" before the unique letters, ".part" (or
// "claim") after them.
constexpr std::string_view kMark = ".vellora-";
constexpr std::string_view kPartSuffix = ".part";
constexpr std::string_view kClaimSuffix = "claim";

// "." + name + ".vellora-": the hidden name must fit where the target's name fits. A name too
// long for that gives up its end for "~" and a hash of the whole name, so that two long names
// differing only at their end (the pages of one document) still get hidden names of their own,
// and the leftovers of one are never taken for the other's.
std::string HiddenTempPrefix(std::string_view name) {
    // "." before, ".vellora-XXXXXX.part" after
    constexpr size_t kDecoration = 1 + kMark.size() + kUniqueLetters + kPartSuffix.size();
    if (name.size() + kDecoration <= NAME_MAX) {
        return "." + std::string(name) + std::string(kMark);
    }
    uint64_t hash = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char tail[1 + 16 + 1];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
    const std::string_view stem = name.substr(0, NAME_MAX - kDecoration - (sizeof tail - 1));
    return "." + std::string(stem) + tail + std::string(kMark);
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

// The claim files this process holds. A lock asked for by the process that holds it is granted
// where flock works per process (NFS, where it becomes a POSIX lock), so the process itself
// must not take its own claims for abandoned.
std::mutex heldMutex;
std::set<std::string>& HeldClaims() {
    static std::set<std::string> held;
    return held;
}

bool HeldHere(const std::string& path) {
    const std::lock_guard<std::mutex> lock(heldMutex);
    return HeldClaims().count(path) != 0;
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
    const std::string pattern = folder + HiddenTempPrefix(name) + std::string(kUniqueLetters, 'X') +
                                std::string(kPartSuffix);
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemps(buffer.data(), static_cast<int>(kPartSuffix.size()), O_CLOEXEC);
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
    if (name.empty() || entry.size() != prefix.size() + kUniqueLetters + kPartSuffix.size() ||
        entry.substr(0, prefix.size()) != prefix ||
        entry.substr(entry.size() - kPartSuffix.size()) != kPartSuffix) {
        return false;
    }
    for (const char c : entry.substr(prefix.size(), kUniqueLetters)) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

bool RemoveIfAbandoned(const std::string& path) {
    if (HeldHere(path)) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

std::string ClaimFileName(std::string_view name) {
    std::string claim = HiddenTempPrefix(name);
    claim += kClaimSuffix;
    return claim;
}

NameClaim::NameClaim(NameClaim&& other) noexcept
    : path_(std::move(other.path_)), claimPath_(std::move(other.claimPath_)), fd_(other.fd_) {
    other.fd_ = -1;
}

NameClaim& NameClaim::operator=(NameClaim&& other) noexcept {
    if (this != &other) {
        Release();
        path_ = std::move(other.path_);
        claimPath_ = std::move(other.claimPath_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

int NameClaim::Take(const std::string& path, bool mustBeFree) {
    Release();
    const std::string_view name = FileNameOf(path);
    if (name.empty() || name == "." || name == "..") {
        return EINVAL;
    }
    const std::string claimPath = path.substr(0, path.size() - name.size()) + ClaimFileName(name);
    // The claim is locked before it has its name: a hidden file of a unique name is made and
    // locked, then linked to the claim's name, which fails when that exists (as O_EXCL does,
    // on NFS too). So nobody ever finds the claim unlocked while its maker lives.
    const std::string pattern = path.substr(0, path.size() - name.size()) + HiddenTempPrefix(name) +
                                std::string(kUniqueLetters, 'X') + std::string(kPartSuffix);
    // Once more after taking over a dead holder's claim, or after the clean-up of another run
    // took the unlinked file for a leftover in the instant before its lock.
    int last = EEXIST;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        int fd = ::mkostemps(buffer.data(), static_cast<int>(kPartSuffix.size()), O_CLOEXEC);
        if (fd < 0) {
            return errno;
        }
        // A file system without locks cannot tell a living claim from a dead one; the
        // exclusive link still keeps two claimers apart.
        ::flock(fd, LOCK_EX | LOCK_NB);
        int linked = ::link(buffer.data(), claimPath.c_str()) == 0 ? 0 : errno;
        ::unlink(buffer.data());
        if (linked == EPERM || linked == ENOTSUP || linked == EOPNOTSUPP) {
            // No hard links (FAT on a USB stick): the claim is made exclusively under its own
            // name and locked at once.
            ::close(fd);
            fd = ::open(claimPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        0600);
            linked = fd < 0 ? errno : 0;
            if (fd >= 0) {
                ::flock(fd, LOCK_EX | LOCK_NB);
            }
        }
        if (linked != 0) {
            if (fd >= 0) {
                ::close(fd);
            }
            if (linked == ENOENT) {
                last = ENOENT;
                continue;
            }
            if (linked != EEXIST) {
                return linked;
            }
            if (!RemoveIfAbandoned(claimPath)) {
                return EEXIST;
            }
            continue;
        }
        fd_ = fd;
        path_ = path;
        claimPath_ = claimPath;
        {
            const std::lock_guard<std::mutex> lock(heldMutex);
            HeldClaims().insert(claimPath_);
        }
        struct stat info {};
        if (mustBeFree && ::lstat(path.c_str(), &info) == 0) {
            Release();
            return EEXIST;
        }
        return 0;
    }
    return last;
}

void NameClaim::Release() {
    if (fd_ < 0) {
        return;
    }
    ::unlink(claimPath_.c_str());
    {
        const std::lock_guard<std::mutex> lock(heldMutex);
        HeldClaims().erase(claimPath_);
    }
    ::close(fd_);
    fd_ = -1;
    path_.clear();
    claimPath_.clear();
}

int WriteFileAtomically(const std::string& target, std::string_view contents, mode_t mode) {
    AtomicWrite file(target);
    if (file.Create(mode) && file.Write(contents) && file.Commit()) {
        return 0;
    }
    return file.Error();
}

}  // namespace common
