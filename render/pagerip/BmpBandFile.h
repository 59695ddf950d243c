#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "render/pagerip/Result.h"

namespace render::pagerip {

// A 24-bit BMP written band by band into a pre-sized temporary file beside its final name;
// Commit renames it into place, and an uncommitted file is removed again.
class BmpBandFile {
public:
    BmpBandFile() = default;
    ~BmpBandFile();
    BmpBandFile(const BmpBandFile&) = delete;
    BmpBandFile& operator=(const BmpBandFile&) = delete;

    // Bytes per stored row: three per pixel, padded to a multiple of four.
    static uint64_t Stride(int width) { return (uint64_t(width) * 3 + 3) / 4 * 4; }
    // Whether a picture of that size stays within 2^31 bits, the most the imaging kit holds.
    static bool Fits(int64_t width, int64_t height);
    // Pixels per metre for a resolution in dots per inch.
    static int32_t PelsPerMeter(double dpi);

    // Creates the temporary file and writes the headers. PAGERIP_E_TOO_LARGE when the picture
    // does not fit; a file that cannot be written fails with PAGERIP_E_WRITE and "cannot write
    // PATH: reason", here and below.
    Result Create(const std::string& finalPath, int width, int height, double xDpi, double yDpi);

    // Writes `count` rows of the picture starting at `firstRow` (counted from the top), given
    // top-down as blue, green, red triples `sourceStride` bytes apart.
    Result WriteRows(int firstRow, int count, const uint8_t* bgr, size_t sourceStride);

    // Closes the file and moves it to its final name. Not synced: a page bitmap is a hand-over
    // inside the private temporary folder, not a file kept (see common/AtomicWrite.h).
    Result Commit();

private:
    void Discard();
    Result WriteFailed(int error) const;

    std::string finalPath_;
    std::string tempPath_;
    int fd_ = -1;
    int width_ = 0;
    int height_ = 0;
    uint64_t stride_ = 0;
};

}  // namespace render::pagerip
