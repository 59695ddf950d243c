#include "BmpBandFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pagerip.h"

namespace pagerip {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kDataOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr uint64_t kMaxBits = uint64_t{1} << 31;

void Put16(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    Put16(at, value & 0xffff);
    Put16(at + 2, value >> 16);
}

bool WriteAll(int fd, const void* data, size_t size, uint64_t offset) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, bytes, size, off_t(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            return false;
        }
        bytes += written;
        size -= size_t(written);
        offset += uint64_t(written);
    }
    return true;
}

}  // namespace

BmpBandFile::~BmpBandFile() {
    Discard();
}

int32_t BmpBandFile::PelsPerMeter(double dpi) {
    return int32_t(std::floor(dpi * 39.37007874015748 + 0.5));
}

int BmpBandFile::Create(const std::string& finalPath, int width, int height, double xDpi,
                        double yDpi) {
    Discard();
    if (width <= 0 || height <= 0) {
        return PAGERIP_E_RENDER;
    }
    if (uint64_t(width) * uint64_t(height) * 24 > kMaxBits) {
        return PAGERIP_E_TOO_LARGE;
    }
    const uint64_t stride = Stride(width);
    const uint64_t imageSize = stride * uint64_t(height);
    const uint64_t fileSize = kDataOffset + imageSize;

    std::vector<char> name(finalPath.begin(), finalPath.end());
    const char suffix[] = ".XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);  // with the terminator
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return PAGERIP_E_WRITE;
    }
    fd_ = fd;
    tempPath_ = name.data();
    finalPath_ = finalPath;
    width_ = width;
    height_ = height;
    stride_ = stride;

    uint8_t header[kDataOffset] = {};
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, uint32_t(fileSize));
    Put32(header + 10, kDataOffset);
    Put32(header + 14, kInfoHeaderSize);
    Put32(header + 18, uint32_t(width));
    Put32(header + 22, uint32_t(height));  // positive: rows stored bottom-up
    Put16(header + 26, 1);                 // planes
    Put16(header + 28, 24);                // bits per pixel
    Put32(header + 30, 0);                 // no compression
    Put32(header + 34, uint32_t(imageSize));
    Put32(header + 38, uint32_t(PelsPerMeter(xDpi)));
    Put32(header + 42, uint32_t(PelsPerMeter(yDpi)));
    if (!WriteAll(fd_, header, sizeof header, 0) || ::ftruncate(fd_, off_t(fileSize)) != 0) {
        Discard();
        return PAGERIP_E_WRITE;
    }
    return PAGERIP_OK;
}

int BmpBandFile::WriteRows(int firstRow, int count, const uint8_t* bgr, size_t sourceStride) {
    if (fd_ < 0 || firstRow < 0 || count <= 0 || count > height_ - firstRow) {
        return PAGERIP_E_WRITE;
    }
    // The band's rows are stored bottom-up: its last row comes first in the file.
    const size_t rowBytes = size_t(width_) * 3;
    rowBuffer_.assign(size_t(stride_) * size_t(count), '\0');
    for (int i = 0; i < count; ++i) {
        std::memcpy(rowBuffer_.data() + size_t(count - 1 - i) * size_t(stride_),
                    bgr + size_t(i) * sourceStride, rowBytes);
    }
    const int lowestStoredRow = height_ - (firstRow + count);
    const uint64_t offset = kDataOffset + uint64_t(lowestStoredRow) * stride_;
    if (!WriteAll(fd_, rowBuffer_.data(), rowBuffer_.size(), offset)) {
        return PAGERIP_E_WRITE;
    }
    return PAGERIP_OK;
}

int BmpBandFile::Commit() {
    if (fd_ < 0) {
        return PAGERIP_E_WRITE;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0 || std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        Discard();
        return PAGERIP_E_WRITE;
    }
    tempPath_.clear();
    return PAGERIP_OK;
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

}  // namespace pagerip
