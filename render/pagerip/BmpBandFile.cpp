/*
 * Builds a bottom-up 24-bit BMP under a temporary name and renames it once complete. Create writes
 * the headers and sets the full length, WriteRows places each band by its computed offset, so
 * bands may come in any order, and Commit closes and renames. An open fd_ marks a file in
 * progress, and a non-empty tempPath_ marks one that Discard still has to remove, whether after a
 * failure, on a new Create or at destruction.
 */
#include "render/pagerip/BmpBandFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/ByteOrder.h"
#include "render/pagerip/pagerip.h"

namespace render::pagerip {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kDataOffset = kFileHeaderSize + kInfoHeaderSize;
// Compared at 24 bits a pixel without row padding: 9459 x 9459 comes to 2147344344 bits and is
// accepted, 9460 x 9460 to 2147798400 and is refused.
constexpr uint64_t kMaxBits = uint64_t{1} << 31;

constexpr size_t kMaxPieces = 512;  // well under IOV_MAX

// Writes the pieces in order from `offset`, resuming after short writes.
bool WriteAllPieces(int fd, iovec* pieces, size_t count, uint64_t offset) {
    while (count > 0) {
        const ssize_t written = ::pwritev(fd, pieces, int(count), off_t(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A zero return sets no errno, so one is supplied for the caller's message; retrying
        // instead could loop forever.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        offset += uint64_t(written);
        auto left = size_t(written);
        // Drops the pieces fully written, then trims the one cut short. With pieces of 9, 3 and 9
        // bytes and 10 written, the first goes and the second starts one byte later with 2 left.
        // The caller's array is changed by this.
        while (count > 0 && left >= pieces->iov_len) {
            left -= pieces->iov_len;
            ++pieces;
            --count;
        }
        if (count > 0) {
            pieces->iov_base = static_cast<uint8_t*>(pieces->iov_base) + left;
            pieces->iov_len -= left;
        }
    }
    return true;
}

}  // namespace

BmpBandFile::~BmpBandFile() {
    Discard();
}

bool BmpBandFile::Fits(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= int64_t(kMaxBits) && height <= int64_t(kMaxBits) &&
           uint64_t(width) * uint64_t(height) * 24 <= kMaxBits;
}

int32_t BmpBandFile::PelsPerMeter(double dpi) {
    // Rounds to the nearest whole number: 72 dpi is 2834.65 and gives 2835.
    return int32_t(std::floor(dpi * 39.37007874015748 + 0.5));
}

Result BmpBandFile::Create(const std::string& finalPath, int width, int height, double xDpi,
                           double yDpi) {
    Discard();
    if (width <= 0 || height <= 0) {
        return Result::Fail(PAGERIP_E_RENDER, "the page has no area");
    }
    if (!Fits(width, height)) {
        return Result::Fail(PAGERIP_E_TOO_LARGE, "the page is too large: " + std::to_string(width) +
                                                     " x " + std::to_string(height) + " pixels");
    }
    // A width of 5 has 15 bytes of pixels and a stride of 16.
    const uint64_t stride = Stride(width);
    const uint64_t imageSize = stride * uint64_t(height);
    const uint64_t fileSize = kDataOffset + imageSize;

    std::vector<char> name(finalPath.begin(), finalPath.end());
    const char suffix[] = ".XXXXXX";
    // mkostemp replaces the X's in place, so it needs a writable, terminated copy. Keeping the
    // final path as prefix puts both names in one folder, which lets Commit rename without
    // copying.
    name.insert(name.end(), suffix, suffix + sizeof suffix);  // with the terminator
    // Set before the first possible failure, because WriteFailed names this path.
    finalPath_ = finalPath;
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return WriteFailed(errno);
    }
    fd_ = fd;
    // Recorded once the file exists, so Discard cannot unlink a name that was not created here.
    tempPath_ = name.data();
    width_ = width;
    height_ = height;
    stride_ = stride;

    uint8_t header[kDataOffset] = {};
    header[0] = 'B';
    header[1] = 'M';
    common::PutLe32(header + 2, uint32_t(fileSize));
    common::PutLe32(header + 10, kDataOffset);
    common::PutLe32(header + 14, kInfoHeaderSize);
    common::PutLe32(header + 18, uint32_t(width));
    common::PutLe32(header + 22, uint32_t(height));  // positive: rows stored bottom-up
    common::PutLe16(header + 26, 1);                 // planes
    common::PutLe16(header + 28, 24);                // bits per pixel
    common::PutLe32(header + 30, 0);                 // no compression
    common::PutLe32(header + 34, uint32_t(imageSize));
    common::PutLe32(header + 38, uint32_t(PelsPerMeter(xDpi)));
    common::PutLe32(header + 42, uint32_t(PelsPerMeter(yDpi)));
    iovec headerPiece = {header, sizeof header};
    // Extending to the full size now lets a band land at any offset; rows not yet written read as
    // zeros.
    if (!WriteAllPieces(fd_, &headerPiece, 1, 0) || ::ftruncate(fd_, off_t(fileSize)) != 0) {
        // Saved first, since the close and unlink in Discard can change errno.
        const int error = errno;
        Discard();
        return WriteFailed(error);
    }
    return Result::Ok();
}

Result BmpBandFile::WriteRows(int firstRow, int count, const uint8_t* bgr, size_t sourceStride) {
    // Subtracting keeps the range check from overflowing, as firstRow + count could.
    if (fd_ < 0 || firstRow < 0 || count <= 0 || count > height_ - firstRow) {
        return WriteFailed(EINVAL);
    }
    // The band's rows are stored bottom-up: its last row comes first in the file. The rows go
    // out straight from the caller's buffer, each followed by its padding.
    static const uint8_t kPadding[4] = {};
    const size_t rowBytes = size_t(width_) * 3;
    const size_t padding = size_t(stride_) - rowBytes;
    // For a height of 10, rows 0 to 3 take stored rows 6 to 9, so with a stride of 16 the band
    // starts at 54 + 6 * 16 = 150.
    const int lowestStoredRow = height_ - (firstRow + count);
    uint64_t offset = kDataOffset + uint64_t(lowestStoredRow) * stride_;
    iovec pieces[kMaxPieces];
    size_t used = 0;
    size_t bytes = 0;
    for (int i = count - 1; i >= 0; --i) {
        pieces[used++] = {const_cast<uint8_t*>(bgr + size_t(i) * sourceStride), rowBytes};
        bytes += rowBytes;
        if (padding > 0) {
            pieces[used++] = {const_cast<uint8_t*>(kPadding), padding};
            bytes += padding;
        }
        // A row needs up to two pieces, so the batch is written when another row might not fit, or
        // after the band's top row.
        if (used + 2 > kMaxPieces || i == 0) {
            if (!WriteAllPieces(fd_, pieces, used, offset)) {
                return WriteFailed(errno);
            }
            offset += bytes;
            used = 0;
            bytes = 0;
        }
    }
    return Result::Ok();
}

Result BmpBandFile::Commit() {
    if (fd_ < 0) {
        return WriteFailed(EBADF);
    }
    const int closed = ::close(fd_);
    // Cleared even when close fails, so that Discard does not close a descriptor number that may
    // already be in use again.
    fd_ = -1;
    if (closed != 0 || std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        const int error = errno;
        Discard();
        return WriteFailed(error);
    }
    // The temporary name is gone after the rename; clearing it leaves Discard nothing to remove.
    tempPath_.clear();
    return Result::Ok();
}

Result BmpBandFile::WriteFailed(int error) const {
    return Result::Fail(PAGERIP_E_WRITE,
                        "cannot write " + finalPath_ + ": " + std::strerror(error));
}

void BmpBandFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

}  // namespace render::pagerip
