#include "engine/tiff/SingleTiff.h"

#include <cstring>
#include <memory>

#include "engine/io/AtomicFile.h"
#include "engine/tiff/TiffPageEncoder.h"
#include "engine/tiff/TiffStream.h"

namespace engine::tiff {

using kit::Status;

namespace {

// A write the system refused is told in its words; else libtiff's first message is added.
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

}  // namespace

Status SaveSingleTiff(const kit::Image& page, const std::string& path) {
    if (!page.IsValid()) {
        return Status::Fail("null image!!!");
    }
    io::AtomicFile file(path);
    if (Status opened = file.Open(); !opened) {
        return opened;
    }
    std::unique_ptr<TiffStream> stream;
    if (Status started =
            TiffStream::Open(file.Descriptor(), path, TiffStream::Mode::kCreate, stream);
        !started) {
        return started;
    }
    if (Status written = WriteTiffPage(stream->Handle(), page, 0); !written) {
        stream->RefuseWrites();
        return WithDetail(written, *stream, path);
    }
    if (Status closed = stream->Close(); !closed) {
        return WithDetail(closed, *stream, path);
    }
    return file.Commit();
}

}  // namespace engine::tiff
