/*
 * Runs libtiff on a caller's descriptor through client callbacks. Open rewinds the descriptor,
 * creates the state and hands its address to libtiff twice: as the handle of the I/O callbacks and
 * as the user data of the message handlers. The callbacks record errors there and the accessors
 * read them back, so the state must outlive the TIFF handle. Close is the way to learn whether the
 * final flush worked; the destructor ends a stream silently.
 */
#include "engine/tiff/TiffStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <tiffio.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "engine/io/FaultSeam.h"

namespace engine::tiff {

using kit::Status;

struct TiffClientState {
    int fd = -1;
    bool refuseWrites = false;
    std::string firstError;
    int writeError = 0;  // errno of the first write the system refused
};

namespace {

TiffClientState* ClientOf(thandle_t handle) {
    return static_cast<TiffClientState*>(handle);
}

// Repeats short reads until the request is met. End of file and a read error both end the loop, so
// libtiff sees either one as a count smaller than it asked for.
tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* bytes = static_cast<char*>(buffer);
    tmsize_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(ClientOf(handle)->fd, bytes + done, size_t(size - done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += got;
    }
    return done;
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
    TiffClientState* client = ClientOf(handle);
    // Checked before the descriptor is touched. writeError is left alone, since it reports what
    // the system refused and not what this stream did.
    if (client->refuseWrites) {
        errno = EIO;
        return -1;
    }
    if (io::faults::ShouldFail(io::faults::Step::kWrite)) {
        errno = ENOSPC;
        return -1;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    tmsize_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(client->fd, bytes + done, size_t(size - done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (client->writeError == 0) {
                // A write that returns 0 sets no errno, so it is recorded as a full disk. Later
                // failures do not replace the first number.
                client->writeError = put < 0 ? errno : ENOSPC;
            }
            // Bytes already written are reported as a short count; -1 means that nothing of this
            // block went out.
            return done > 0 ? done : -1;
        }
        done += put;
    }
    return done;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    const off_t at = ::lseek(ClientOf(handle)->fd, off_t(offset), whence);
    return at < 0 ? toff_t(-1) : toff_t(at);
}

int CloseProc(thandle_t) {
    return 0;  // the descriptor belongs to the caller
}

toff_t SizeProc(thandle_t handle) {
    struct stat info {};
    if (::fstat(ClientOf(handle)->fd, &info) != 0) {
        return 0;
    }
    return toff_t(info.st_size);
}

int MapProc(thandle_t, void**, toff_t*) {
    // Zero tells libtiff that the file cannot be mapped, so it reads through ReadProc.
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// libtiff hands over printf-style messages.
__attribute__((format(printf, 4, 0))) int ErrorHandler(TIFF*, void* userData, const char* module,
                                                       const char* format, va_list args) {
    TiffClientState* client = ClientOf(userData);
    // Later messages are dropped, so the text kept is the one closest to the cause. It is cut to
    // 511 characters before the module name goes in front.
    if (client->firstError.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        client->firstError = module != nullptr && *module != '\0'
                                 ? std::string(module) + ": " + text
                                 : std::string(text);
    }
    return 1;  // handled: nothing goes to the process-wide handler
}

int WarningHandler(TIFF*, void*, const char*, const char*, va_list) {
    // Nonzero marks the warning as handled, which drops it without reaching the process-wide
    // handler.
    return 1;
}

}  // namespace

TiffStream::TiffStream(std::unique_ptr<TiffClientState> client) : client_(std::move(client)) {}

// Covers a stream that was not closed, such as one given up after a failed page. TIFFClose may
// still write through the callbacks, and it runs here while client_ is alive, because members are
// destroyed after this body.
TiffStream::~TiffStream() {
    if (tif_ != nullptr) {
        TIFFClose(tif_);
    }
}

Status TiffStream::Open(int fd, const std::string& name, Mode mode,
                        std::unique_ptr<TiffStream>& out) {
    if (fd < 0) {
        return Status::Fail("null file handler");
    }
    // libtiff reads (or writes) the header from where the descriptor stands.
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        return Status::Fail("initialization fail");
    }
    auto client = std::make_unique<TiffClientState>();
    client->fd = fd;
    // The stream owns the state from here on, so each early return below frees both. The
    // constructor is private, which rules out make_unique.
    std::unique_ptr<TiffStream> stream(new TiffStream(std::move(client)));

    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        return Status::Fail("initialization fail");
    }
    // The handlers go in with the options so that messages raised during the open itself are
    // caught too.
    TIFFOpenOptionsSetErrorHandlerExtR(options, ErrorHandler, stream->client_.get());
    TIFFOpenOptionsSetWarningHandlerExtR(options, WarningHandler, stream->client_.get());
    // "l": little-endian byte order for a new file; "m": no memory mapping.
    stream->tif_ = TIFFClientOpenExt(name.c_str(), mode == Mode::kCreate ? "wlm" : "am",
                                     stream->client_.get(), ReadProc, WriteProc, SeekProc,
                                     CloseProc, SizeProc, MapProc, UnmapProc, options);
    // The options are needed only during the open, so they are freed before its outcome is looked
    // at. On failure `out` keeps what it held.
    TIFFOpenOptionsFree(options);
    if (stream->tif_ == nullptr) {
        const std::string& detail = stream->client_->firstError;
        return Status::Fail(detail.empty() ? "initialization fail"
                                           : "initialization fail: " + detail);
    }
    out = std::move(stream);
    return Status::Ok();
}

const std::string& TiffStream::FirstError() const {
    return client_->firstError;
}

int TiffStream::WriteError() const {
    return client_->writeError;
}

void TiffStream::RefuseWrites() {
    client_->refuseWrites = true;
}

Status TiffStream::Close() {
    if (tif_ == nullptr) {
        return Status::Ok();
    }
    // TIFFClose returns nothing, so the flush comes first to get a result that can be reported.
    const bool flushed = TIFFFlush(tif_) != 0;
    TIFFClose(tif_);
    // Makes a second Close, and the destructor, do nothing.
    tif_ = nullptr;
    if (!flushed) {
        return Status::Fail("Error saving TIFF file: " + client_->firstError);
    }
    return Status::Ok();
}

}  // namespace engine::tiff
