#include "engine/tiff/MergedTiff.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "common/ByteOrder.h"
#include "engine/io/AtomicFile.h"
#include "engine/tiff/TiffPageEncoder.h"
#include "engine/tiff/TiffStream.h"

namespace engine::tiff {

using kit::Status;

namespace {

// Where a new little-endian TIFF keeps the offset of its first directory.
constexpr off_t kHeaderLink = 4;

bool ReadLittleEndian(int fd, off_t at, size_t bytes, uint32_t& value) {
    uint8_t buffer[4] = {};
    if (bytes > sizeof buffer || ::pread(fd, buffer, bytes, at) != ssize_t(bytes)) {
        return false;
    }
    value = common::GetLe(buffer, bytes);
    return true;
}

off_t FileSize(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_size : off_t(-1);
}

}  // namespace

struct MergedTiff::State {
    explicit State(std::string path) : target(std::move(path)) {}

    std::string target;
    std::unique_ptr<io::AtomicFile> file;
    std::unique_ptr<TiffStream> stream;
    int pages = 0;
    // The file offset that holds the link to the directory after the last page: the header's
    // first-directory offset while the file has no page.
    off_t lastLink = kHeaderLink;
    // A failed page could not be taken back out of the file: it must not be published.
    bool damaged = false;
    bool closed = false;

    int Descriptor() const { return file ? file->Descriptor() : -1; }
    Status StartStream();
    void TakeBackFailedPage(off_t sizeBefore);
    bool FollowNewDirectory();
};

Status MergedTiff::State::StartStream() {
    const auto mode = pages > 0 ? TiffStream::Mode::kAppend : TiffStream::Mode::kCreate;
    return TiffStream::Open(Descriptor(), target, mode, stream);
}

// Ends the stream of a failed page without letting it write more, cuts the file back to where
// the page began and ends the directory chain at the last complete page again. The next page
// starts a new stream that appends to the pages already there.
void MergedTiff::State::TakeBackFailedPage(off_t sizeBefore) {
    if (stream) {
        stream->RefuseWrites();
        stream.reset();
    }
    const int fd = Descriptor();
    if (pages == 0) {
        damaged = damaged || ::ftruncate(fd, 0) != 0;
        return;
    }
    const uint8_t end[4] = {0, 0, 0, 0};
    if (sizeBefore < 0 || ::ftruncate(fd, sizeBefore) != 0 ||
        ::pwrite(fd, end, sizeof end, lastLink) != ssize_t(sizeof end)) {
        damaged = true;
    }
}

// After a page was written: the link that held 0 now points at the page's directory, whose
// own link to a next directory sits after its entries.
bool MergedTiff::State::FollowNewDirectory() {
    const int fd = Descriptor();
    uint32_t directory = 0;
    uint32_t entries = 0;
    if (!ReadLittleEndian(fd, lastLink, 4, directory) || directory == 0 ||
        !ReadLittleEndian(fd, off_t(directory), 2, entries)) {
        return false;
    }
    lastLink = off_t(directory) + 2 + 12 * off_t(entries);
    return true;
}

MergedTiff::MergedTiff(std::string targetPath)
    : state_(std::make_unique<State>(std::move(targetPath))) {}

MergedTiff::~MergedTiff() {
    (void)Close();
}

Status MergedTiff::Open() {
    if (state_->closed) {
        return Status::Fail("The merged file " + state_->target + " is already closed");
    }
    if (IsOpen()) {
        return Status::Ok();
    }
    if (state_->target.empty()) {
        return Status::Fail("No merged TIFF path was set");
    }
    auto file = std::make_unique<io::AtomicFile>(state_->target);
    if (Status opened = file->Open(); !opened) {
        return opened;
    }
    state_->file = std::move(file);
    return Status::Ok();
}

bool MergedTiff::IsOpen() const {
    return state_->file && state_->file->IsOpen();
}

Status MergedTiff::AppendPage(const kit::Image& page, int pageTotal) {
    State& state = *state_;
    if (!IsOpen()) {
        return Status::Fail("null file handler");
    }
    if (state.damaged) {
        return Status::Fail("Error saving TIFF file: " + state.target +
                            " could not be repaired after a failed page");
    }
    if (!page.IsValid()) {
        return Status::Fail("null image!!!");
    }
    if (!state.stream) {
        if (Status started = state.StartStream(); !started) {
            return started;
        }
    }
    const off_t sizeBefore = FileSize(state.Descriptor());
    Status written = WriteTiffPage(state.stream->Handle(), page, state.pages + 1, pageTotal);
    if (!written) {
        // A write the system refused (a full disk, a size limit) is told in its words.
        const int writeError = state.stream->WriteError();
        const std::string detail =
            writeError != 0 ? "Cannot write " + state.target + ": " + std::strerror(writeError)
                            : state.stream->FirstError();
        state.TakeBackFailedPage(sizeBefore);
        if (writeError != 0) {
            return Status::Fail(detail);
        }
        return Status::Fail(detail.empty() ? written.error() : written.error() + ": " + detail);
    }
    ++state.pages;
    if (!state.FollowNewDirectory()) {
        state.damaged = true;
        return Status::Fail("Error saving TIFF directory: cannot read back " + state.target);
    }
    return Status::Ok();
}

int MergedTiff::PageCount() const {
    return state_->pages;
}

const std::string& MergedTiff::TargetPath() const {
    return state_->target;
}

const std::string& MergedTiff::TempPath() const {
    static const std::string kNone;
    return state_->file ? state_->file->TempPath() : kNone;
}

Status MergedTiff::Close() {
    State& state = *state_;
    if (state.closed) {
        return Status::Ok();
    }
    state.closed = true;
    if (state.stream) {
        // Every page's directory is written already; this only ends the stream.
        if (!state.stream->Close()) {
            state.damaged = true;
        }
        state.stream.reset();
    }
    if (!state.file) {
        return Status::Ok();
    }
    if (state.pages == 0 || state.damaged) {
        state.file->Abort();
        state.file.reset();
        return state.damaged ? Status::Fail("The merged file " + state.target + " is damaged")
                             : Status::Ok();
    }
    Status committed = state.file->Commit();
    state.file.reset();
    return committed;
}

void MergedTiff::Discard() {
    State& state = *state_;
    state.damaged = true;  // Close then removes the temporary file instead of committing it
    (void)Close();
}

}  // namespace engine::tiff
