#include "engine/tiff/SingleTiff.h"

#include <cstring>
#include <memory>
#include <new>

#include "engine/codecs/RowStream.h"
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

// The file of one page that `writePage(tif)` writes, put in place only once complete.
template <typename WritePage>
Status SaveOnePage(const std::string& path, WritePage writePage) {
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
    if (Status written = writePage(stream->Handle()); !written) {
        stream->RefuseWrites();
        return WithDetail(written, *stream, path);
    }
    if (Status closed = stream->Close(); !closed) {
        return WithDetail(closed, *stream, path);
    }
    return file.Commit();
}

}  // namespace

Status SaveSingleTiff(const kit::Image& page, const std::string& path) {
    if (!page.IsValid()) {
        return Status::Fail("null image!!!");
    }
    return SaveOnePage(path, [&page](TIFF* tif) { return WriteTiffPage(tif, page, 0); });
}

Status SaveSingleTiffRows(codecs::RowStream& rows, const std::string& path) {
    try {
        Status saved =
            SaveOnePage(path, [&rows](TIFF* tif) { return WriteTiffPageRows(tif, rows); });
        // The source's own words when it was the source that failed.
        return rows.Failure() ? saved : rows.Failure();
    } catch (const std::bad_alloc&) {
        return Status::Fail("Cannot save " + path + ": out of memory");
    }
}

}  // namespace engine::tiff
