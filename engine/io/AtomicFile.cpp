#include "engine/io/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/Paths.h"
#include "engine/io/FaultSeam.h"

namespace engine::io {

using kit::Status;

namespace {

std::string ErrnoText(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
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

    // The descriptor stays open: it belongs to the AtomicWrite, which syncs and closes it.
    static int Close(void* cookie) {
        static_cast<Sink*>(cookie)->fd = -1;
        return 0;
    }
};

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath)), writer_(target_) {}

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
    const std::string_view name = common::FileNameOf(target_);
    if (name.empty() || name == "." || name == "..") {
        return Status::Fail("Not a file path: \"" + target_ + "\"");
    }
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        return Status::Fail("Cannot write " + target_ + ": it is a folder");
    }
    if (faults::ShouldFail(faults::Step::kWrite)) {
        return Status::Fail(ErrnoText("Cannot create a file in the folder of", target_, ENOSPC));
    }
    // The file gets the mode any new file would get.
    if (!writer_.Create(common::NewFileMode())) {
        const char* what = writer_.FailedStep() == common::AtomicWrite::Step::kMode
                               ? "Cannot set the mode of"
                               : "Cannot create a file in the folder of";
        return Status::Fail(ErrnoText(what, target_, writer_.Error()));
    }
    sink_ = std::make_unique<Sink>();
    sink_->fd = writer_.Descriptor();
    sink_->faultSeam = faults::Armed();
    stream_ =
        ::fopencookie(sink_.get(), "w+b", {&Sink::Read, &Sink::Write, &Sink::Seek, &Sink::Close});
    if (stream_ == nullptr) {
        const int error = errno;
        writer_.Discard();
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

    // The stream's buffer goes out first; the AtomicWrite then syncs the file and renames it
    // into place (the policy is in common/AtomicWrite.h).
    int error = 0;
    const char* step = nullptr;
    errno = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0) {
        error = sink_->writeError != 0 ? sink_->writeError : errno != 0 ? errno : EIO;
        step = "Cannot write";
    }
    std::fclose(stream);
    if (step == nullptr && faults::ShouldFail(faults::Step::kWrite)) {
        error = ENOSPC;
        step = "Cannot replace";
    }
    if (step == nullptr && !writer_.Commit()) {
        error = writer_.Error();
        switch (writer_.FailedStep()) {
            case common::AtomicWrite::Step::kSync:
                step = "Cannot write";
                break;
            case common::AtomicWrite::Step::kClose:
                step = "Cannot close";
                break;
            default:
                step = "Cannot replace";
                break;
        }
    }
    if (step != nullptr) {
        writer_.Discard();
        return Status::Fail(ErrnoText(step, target_, error));
    }
    return Status::Ok();
}

void AtomicFile::Abort() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    writer_.Discard();
}

}  // namespace engine::io
