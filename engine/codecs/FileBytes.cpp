#include "codecs/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace imgkit {

namespace {

Status Failure(const std::string& path, int error) {
    return Status::Fail("Cannot read " + path + ": " + std::strerror(error));
}

}  // namespace

Status ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Failure(path, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return Failure(path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Status::Fail("Cannot read " + path + ": not a regular file");
    }
    if (uint64_t(info.st_size) > kMaxFileBytes) {
        ::close(fd);
        return Status::Fail("Cannot read " + path + ": the file is too large for an image");
    }
    std::vector<uint8_t> content(size_t(info.st_size));
    size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return Failure(path, error);
        }
        if (got == 0) {
            break;  // the file shrank while being read
        }
        filled += size_t(got);
    }
    ::close(fd);
    content.resize(filled);
    bytes = std::move(content);
    return Status::Ok();
}

}  // namespace imgkit
