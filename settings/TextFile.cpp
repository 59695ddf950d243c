/*
 * Reads a file whole into memory and replaces one through the shared atomic write. Reading reports
 * its outcome in the result's state, replacing in the return value and errno. A replacement
 * resolves a link first, then takes the mode from the resolved path.
 */
#include "settings/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/AtomicWrite.h"
#include "common/FileDescriptor.h"

namespace settings {
namespace {

std::string ResolveLink(const std::string& path) {
    struct stat info {};
    // lstat describes the link itself; stat would follow it and S_ISLNK would never hold.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

mode_t ModeForNewFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        // The mask drops the file type and keeps the permission bits: 0100640 becomes 0640.
        return info.st_mode & 07777;
    }
    return common::NewFileMode();
}

}  // namespace

FileText ReadWholeFile(const std::string& path) {
    FileText result;
    // With O_NONBLOCK, opening a FIFO that has no writer returns at once, and the regular-file
    // check below then turns it down.
    const common::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        // The difference matters to ProfileStore::WriteString, which creates a missing file but
        // refuses to write over an unreadable one.
        result.state = (errno == ENOENT || errno == ENOTDIR) ? FileText::State::Missing
                                                             : FileText::State::Unreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        result.state = FileText::State::Unreadable;
        return result;
    }
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.state = FileText::State::Unreadable;
            // Text read before the error is dropped, so a part is never taken for the whole.
            result.text.clear();
            return result;
        }
        if (got == 0) {
            break;
        }
        result.text.append(buffer.data(), static_cast<size_t>(got));
    }
    result.state = FileText::State::Read;
    return result;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view contents) {
    const std::string target = ResolveLink(path);
    const int error = common::WriteFileAtomically(target, contents, ModeForNewFile(target));
    errno = error;
    return error == 0;
}

}  // namespace settings
