#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/codecs/PictureInput.h"
#include "engine/kit/Metadata.h"
#include "engine/kit/Status.h"
#include "engine/kit/ZeroedBuffer.h"

namespace engine::codecs {

// A 24-bit picture in memory (32 bits with its alpha) read from its top row down, a band of rows
// at a time, so that a page can be encoded without ever being whole: the rows of one band are
// asked of the input's source (or copied from its memory) when the first of them is wanted.
class RowStream {
public:
    // Bands of at most `bandBytes` (at least one row). The input must be blue, green, red, or
    // blue, green, red, alpha.
    RowStream(const PixelInput& input, int xDpi, int yDpi, size_t bandBytes = kBandBytes);

    static constexpr size_t kBandBytes = size_t{4} << 20;

    int Width() const { return input_.width; }
    int Height() const { return input_.height; }
    // Bytes of a pixel: 3, or 4 when the rows carry alpha.
    int PixelBytes() const { return pixelBytes_; }
    bool HasAlpha() const { return pixelBytes_ == 4; }
    int XDpi() const { return xDpi_; }
    int YDpi() const { return yDpi_; }
    int32_t XPelsPerMeter() const { return xPelsPerMeter_; }
    int32_t YPelsPerMeter() const { return yPelsPerMeter_; }
    // Rows in each band (the last band may hold fewer): band k holds rows k x BandRows() on.
    int BandRows() const { return bandRows_; }

    // What the picture's settings give the encoder, as kit::Image keeps them: the JPEG quality
    // (also TIFF-JPEG quality, JPEG 2000 rate, WebP and JPEG XL quality; 90 unless set) and the
    // codec option of the format written (the JPEG option bits, the TIFF compression,
    // kit::kCodecLossless; 0 unless set).
    void SetJpegQuality(uint8_t quality) { jpegQuality_ = quality; }
    uint8_t JpegQuality() const { return jpegQuality_; }
    void SetCodecOption(uint32_t option) { codecOption_ = option; }
    uint32_t CodecOption() const { return codecOption_; }
    // How many threads the encoder may use for the picture (1 or more; 1 unless set), as
    // kit::Image::EncoderThreads().
    void SetThreads(int threads) { threads_ = threads < 1 ? 1 : threads; }
    int Threads() const { return threads_; }
    // What the file says besides the pixels, as kit::Image::GetMetadata().
    void SetMetadata(kit::Metadata metadata) { metadata_ = std::move(metadata); }
    const kit::Metadata& GetMetadata() const { return metadata_; }

    // Row `top` (0 the top row), blue, green, red (and alpha); rows are asked for in order.
    // Null when the source failed; Failure() then says so. Throws std::bad_alloc when the
    // band's memory cannot be had.
    const uint8_t* Row(int top);
    // Every row from the top straight into the caller's memory instead, row y at
    // to + y * stride (width * 3 bytes each): asked of the source a band at a time as Row asks,
    // but without a band of the stream's own. False when the source failed (Failure says so).
    bool ReadAll(uint8_t* to, ptrdiff_t stride);
    const kit::Status& Failure() const { return failure_; }

private:
    PixelInput input_;
    int pixelBytes_;
    int xDpi_;
    int yDpi_;
    int32_t xPelsPerMeter_;
    int32_t yPelsPerMeter_;
    int bandRows_;
    int threads_ = 1;
    int bandFirst_ = -1;  // the first row the band holds
    uint8_t jpegQuality_ = 90;
    uint32_t codecOption_ = 0;
    kit::Metadata metadata_;
    kit::ZeroedBuffer band_;  // in huge pages: a 600-dpi page's band takes two page faults
    kit::Status failure_;
};

// Whether `input` is pixels in memory, blue, green, red, that a RowStream can read.
bool HasBgrRows(const PictureInput& input);
// The same for blue, green, red, alpha.
bool HasBgraRows(const PictureInput& input);

// Whether the whole-picture path could hold `pixels` as one 24-bit picture (kit::Image's
// limit).
bool FitsOnePicture(const PixelInput& pixels);

// Whether `input` can be written by SaveRows as `formatId`: blue, green, red pixels for a PNG,
// a TGA or a Sun Raster file, and for a JPEG, BMP, PCX, JPEG 2000, WebP or JPEG XL file when
// they fit one picture; with alpha, for a PNG or a TGA file, and a WebP, AVIF or JPEG XL file
// that fits one picture.
bool CanStreamRows(const PictureInput& input, int formatId);

// Writes the stream's rows as `formatId` at `path` (24 bits, or 32 with alpha), the same bytes
// SaveImage writes for the same picture and settings (but for JPEG 2000 and JPEG XL pictures
// larger than a tile or a layer: Encoders.h); as there, the file appears only once complete, and a failure (the
// source's included) leaves no file and an older file at `path` untouched.
kit::Status SaveRows(RowStream& rows, const std::string& path, int formatId);

}  // namespace engine::codecs
