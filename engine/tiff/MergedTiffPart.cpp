/*
 * Adds one page to a merged TIFF through a descriptor opened for that page alone. Both entry
 * points hand AppendInPlace a lambda that writes the page; it checks the place against the file's
 * size, opens a libtiff stream on the descriptor, runs the lambda and closes the stream. No state
 * is kept here between calls, so the file itself carries the progress and the pages must come in
 * order, one call after another. Failures come back as a Status, with the system's or libtiff's
 * reason added where there is one.
 */
#include "engine/tiff/MergedTiffPart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "engine/codecs/RowStream.h"
#include "engine/tiff/TiffPageEncoder.h"
#include "engine/tiff/TiffStream.h"

namespace engine::tiff {

using kit::Status;

namespace {

// The descriptor of the owner's file, closed when the page is done.
class OpenFile {
public:
    // Without O_CREAT the open fails when the owner has not made the file yet. errno is saved at
    // once, since later calls may change it.
    explicit OpenFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)), error_(fd_ < 0 ? errno : 0) {}
    ~OpenFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Descriptor() const { return fd_; }
    int Error() const { return error_; }

private:
    // Declared before error_, because members are initialised in this order and error_ reads fd_.
    int fd_;
    int error_;
};

// A refused write in the system's words; else libtiff's first message is added.
Status WithDetail(const Status& status, const TiffStream& stream, const std::string& path) {
    if (status) {
        return status;
    }
    if (stream.WriteError() != 0) {
        return Status::Fail("Cannot write " + path + ": " + std::strerror(stream.WriteError()));
    }
    if (stream.FirstError().empty()) {
        return status;
    }
    return Status::Fail(status.error() + ": " + stream.FirstError());
}

template <typename WritePage>
Status AppendInPlace(const std::string& path, int place, WritePage writePage) {
    if (place < 1) {
        return Status::Fail("No place in the merged file " + path + " was given");
    }
    OpenFile file(path);
    if (file.Descriptor() < 0) {
        return Status::Fail("Cannot write " + path + ": " + std::strerror(file.Error()));
    }
    struct stat info {};
    if (::fstat(file.Descriptor(), &info) != 0) {
        return Status::Fail("Cannot write " + path + ": " + std::strerror(errno));
    }
    // The first page begins the file; a later one needs the pages before it.
    if ((place == 1) != (info.st_size == 0)) {
        // Place 1 with 500 bytes already there ends here, and so does place 3 with an empty file.
        return Status::Fail("The merged file " + path + " does not hold the pages before page " +
                            std::to_string(place));
    }
    // Declared after file, so it is destroyed first, while the descriptor is still open.
    std::unique_ptr<TiffStream> stream;
    const auto mode = place == 1 ? TiffStream::Mode::kCreate : TiffStream::Mode::kAppend;
    if (Status opened = TiffStream::Open(file.Descriptor(), path, mode, stream); !opened) {
        return opened;
    }
    if (Status written = writePage(stream->Handle()); !written) {
        stream->RefuseWrites();
        return WithDetail(written, *stream, path);
    }
    // Close runs before WithDetail looks at the stream, so an error met while closing is reported
    // too.
    return WithDetail(stream->Close(), *stream, path);
}

}  // namespace

Status AppendPageInPlace(const std::string& path, int place, int pageTotal,
                         const kit::Image& page) {
    if (!page.IsValid()) {
        return Status::Fail("null image!!!");
    }
    return AppendInPlace(path, place,
                         [&](TIFF* tif) { return WriteTiffPage(tif, page, place, pageTotal); });
}

Status AppendRowsInPlace(const std::string& path, int place, int pageTotal,
                         codecs::RowStream& rows) {
    try {
        Status appended = AppendInPlace(
            path, place, [&](TIFF* tif) { return WriteTiffPageRows(tif, rows, place, pageTotal); });
        // The source's own words when it was the source that failed.
        return rows.Failure() ? appended : rows.Failure();
    } catch (const std::bad_alloc&) {
        return Status::Fail("Cannot write " + path + ": out of memory");
    }
}

}  // namespace engine::tiff
