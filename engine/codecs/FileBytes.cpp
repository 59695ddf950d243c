/*
 * Loads a regular file of at most 1 GiB into memory. The size from fstat fixes the buffer, and a
 * read loop fills it. The caller's buffer is replaced only after the last read, so a failure
 * leaves it as it was.
 */
#include "engine/codecs/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "common/FileDescriptor.h"

namespace engine::codecs {

using kit::Status;
using kit::ZeroedBuffer;

namespace {

Status Failure(const std::string& path, int error) {
    return Status::Fail("Cannot read " + path + ": " + std::strerror(error));
}

}  // namespace

Status ReadFileBytes(const std::string& path, ZeroedBuffer& bytes) {
    const common::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return Failure(path, errno);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return Failure(path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return Status::Fail("Cannot read " + path + ": not a regular file");
    }
    // Exactly 1 GiB still passes; the check comes before the buffer is allocated.
    if (uint64_t(info.st_size) > kMaxFileBytes) {
        return Status::Fail("Cannot read " + path + ": the file is too large for an image");
    }
    ZeroedBuffer content(size_t(info.st_size));
    size_t filled = 0;
    // One read may deliver less than asked, so the loop continues from `filled`; bytes appended
    // after fstat are not read.
    while (filled < content.size()) {
        const ssize_t got = ::read(file.get(), content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Failure(path, errno);
        }
        if (got == 0) {
            break;  // the file shrank while being read
        }
        filled += size_t(got);
    }
    content.ShrinkTo(filled);
    bytes = std::move(content);
    return Status::Ok();
}

}  // namespace engine::codecs
