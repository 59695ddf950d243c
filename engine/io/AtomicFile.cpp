#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/io/FaultSeam.h"
#include "engine/io/FileMode.h"

namespace imgkit {

namespace {

std::string ErrnoText(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

// Splits a target path into its folder (with a trailing '/', or empty for the working folder)
// and its file name.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = path;
    } else {
        folder = path.substr(0, slash + 1);
        name = path.substr(slash + 1);
    }
}

}  // namespace

// The stream writes through functions of ours so that the system's reason for a refused write
// is kept: the encoders only see that fwrite fell short, and errno does not last that long.
struct AtomicFile::Sink {
    // While the fault seam is armed, every kilobyte of contents is one write step that can
    // fail, so that a failure can cut a file anywhere.
    static constexpr size_t kSeamStep = 1024;

    int fd = -1;
    int writeError = 0;
    bool faultSeam = false;

    // A refused write returns the bytes that did go out, 0 when none did: never -1, which the
    // C library takes as a count and then writes past its buffer (fopencookie(3): the write
    // function must not return a negative value).
    static ssize_t Write(void* cookie, const char* bytes, size_t size) {
        Sink* sink = static_cast<Sink*>(cookie);
        size_t done = 0;
        while (done < size) {
            size_t chunk = size - done;
            if (sink->faultSeam) {
                chunk = std::min(chunk, kSeamStep);
                if (faults::ShouldFail(faults::Step::kWrite)) {
                    sink->writeError = sink->writeError != 0 ? sink->writeError : ENOSPC;
                    errno = ENOSPC;
                    return ssize_t(done);
                }
            }
            const ssize_t put = ::write(sink->fd, bytes + done, chunk);
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                const int error = put < 0 ? errno : ENOSPC;
                if (sink->writeError == 0) {
                    sink->writeError = error;
                }
                errno = error;
                return ssize_t(done);
            }
            done += size_t(put);
        }
        return ssize_t(done);
    }

    static ssize_t Read(void* cookie, char* bytes, size_t size) {
        ssize_t got;
        do {
            got = ::read(static_cast<Sink*>(cookie)->fd, bytes, size);
        } while (got < 0 && errno == EINTR);
        return got;
    }

    static int Seek(void* cookie, off64_t* offset, int whence) {
        const off_t at = ::lseek(static_cast<Sink*>(cookie)->fd, off_t(*offset), whence);
        if (at < 0) {
            return -1;
        }
        *offset = at;
        return 0;
    }

    static int Close(void* cookie) {
        Sink* sink = static_cast<Sink*>(cookie);
        const int result = ::close(sink->fd);
        sink->fd = -1;
        return result;
    }
};

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath)) {}

AtomicFile::~AtomicFile() {
    Abort();
}

int AtomicFile::Descriptor() const {
    return stream_ != nullptr ? sink_->fd : -1;
}

int AtomicFile::WriteError() const {
    return sink_ ? sink_->writeError : 0;
}

Status AtomicFile::WriteFailure(Status failed) const {
    if (WriteError() != 0) {
        return Status::Fail(ErrnoText("Cannot write", target_, WriteError()));
    }
    return failed;
}

Status AtomicFile::Open() {
    Abort();
    std::string folder;
    std::string name;
    SplitPath(target_, folder, name);
    if (name.empty() || name == "." || name == "..") {
        return Status::Fail("Not a file path: \"" + target_ + "\"");
    }
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        return Status::Fail("Cannot write " + target_ + ": it is a folder");
    }

    // The hidden name must fit where the target's name fits: long names give up their end.
    constexpr size_t kNameMax = NAME_MAX;
    constexpr size_t kDecoration = 1 + 7;  // "." before, ".XXXXXX" after
    const std::string stem =
        name.size() + kDecoration > kNameMax ? name.substr(0, kNameMax - kDecoration) : name;
    std::string pattern = folder + "." + stem + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (faults::ShouldFail(faults::Step::kWrite)) {
        return Status::Fail(ErrnoText("Cannot create a file in the folder of", target_, ENOSPC));
    }
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        return Status::Fail(ErrnoText("Cannot create a file in the folder of", target_, errno));
    }
    temp_.assign(buffer.data());
    // mkstemp creates the file private to its owner; give it the mode any new file would get.
    if (::fchmod(fd, NewFileMode()) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
        return Status::Fail(ErrnoText("Cannot set the mode of", target_, error));
    }
    sink_ = std::make_unique<Sink>();
    sink_->fd = fd;
    sink_->faultSeam = faults::Armed();
    stream_ = ::fopencookie(sink_.get(), "w+b",
                            {&Sink::Read, &Sink::Write, &Sink::Seek, &Sink::Close});
    if (stream_ == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
        return Status::Fail(ErrnoText("Cannot open", target_, error));
    }
    return Status::Ok();
}

Status AtomicFile::Commit() {
    if (stream_ == nullptr) {
        return Status::Fail("Cannot save " + target_ + ": the file was not opened");
    }
    FILE* stream = stream_;
    stream_ = nullptr;

    // No fsync: the rename alone makes the finished file appear in one step, and ext4 and its
    // kind write the data of a file that replaces another by rename before the rename itself.
    // Waiting for the disk took longer than a whole conversion.
    int error = 0;
    const char* step = nullptr;
    errno = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0) {
        error = sink_->writeError != 0 ? sink_->writeError : errno != 0 ? errno : EIO;
        step = "Cannot write";
    }
    if (std::fclose(stream) != 0 && step == nullptr) {
        error = errno;
        step = "Cannot close";
    }
    if (step == nullptr && faults::ShouldFail(faults::Step::kWrite)) {
        error = ENOSPC;
        step = "Cannot replace";
    }
    if (step == nullptr && std::rename(temp_.c_str(), target_.c_str()) != 0) {
        error = errno;
        step = "Cannot replace";
    }
    if (step != nullptr) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return Status::Fail(ErrnoText(step, target_, error));
    }
    temp_.clear();
    return Status::Ok();
}

void AtomicFile::Abort() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace imgkit
