#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/kit/Metadata.h"
#include "engine/kit/Status.h"
#include "engine/kit/ZeroedBuffer.h"

namespace engine::kit {

// One palette entry, in the byte order of a BMP colour table: blue, green, red, fourth byte.
struct Rgbq {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
    friend bool operator==(const Rgbq&, const Rgbq&) = default;
};

// Kit format ids (also the input types of the engine's AddFile).
enum KitFormat : int {
    kFormatUnknown = 0,
    kFormatBmp = 1,
    kFormatGif = 2,
    kFormatJpeg = 3,
    kFormatPng = 4,
    kFormatTiff = 6,
    kFormatTga = 7,
    kFormatPcx = 8,
    kFormatJp2 = 11,
    kFormatJpc = 12,
    kFormatRas = 15,
    kFormatWebp = 16,
    kFormatAvif = 17,
    kFormatJxl = 18,
};

// Codec option bit of the WebP, AVIF and JPEG XL writers: every pixel kept exactly.
inline constexpr uint32_t kCodecLossless = 1;

// A picture of 1, 4, 8 or 24 bits per pixel, stored like a device-independent bitmap:
// rows bottom-up (row 0 is the first stored row, the bottom of the picture), each row padded
// to a multiple of 4 bytes, 24-bit pixels as blue, green, red. 1- and 4-bit pixels are packed
// most significant bits first. Palette pictures carry 2^bpp palette entries.
class Image {
public:
    // No picture is ever larger than this many bits (width x height x bpp, rounded down to
    // whole bytes): 2^31. Fuzz builds keep pictures small so that every input runs quickly:
    // a few bytes of RLE or deflate data can otherwise ask for the largest picture.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    static constexpr uint64_t kMaxBits = uint64_t{1} << 26;
#else
    static constexpr uint64_t kMaxBits = uint64_t{1} << 31;
#endif
    static constexpr const char* kMaxMemoryError = "CXIMAGE_MAX_MEMORY exceeded";
    // Whether a picture of this size and depth stays within kMaxBits.
    static bool WithinMaxBits(int width, int height, int bpp);

    Image() = default;

    // Allocates a zero-filled picture. Palette pictures get the kit's standard palette
    // (1 bit: black, white; 4 and 8 bits: a gray ramp). Fails, leaving the image empty, on a
    // bad depth, a zero size or a size over kMaxBits.
    Status Create(int width, int height, int bpp);
    void Clear();  // back to the empty state; resolution, quality, threads and codec options stay

    bool IsValid() const { return !pixels_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Bpp() const { return bpp_; }
    size_t Stride() const { return stride_; }  // bytes per stored row

    uint8_t* Row(int storedRow) { return pixels_.data() + size_t(storedRow) * stride_; }
    const uint8_t* Row(int storedRow) const { return pixels_.data() + size_t(storedRow) * stride_; }
    uint8_t* Bits() { return pixels_.data(); }
    const uint8_t* Bits() const { return pixels_.data(); }
    size_t BitsSize() const { return pixels_.size(); }

    // Palette: 2^bpp entries for palette pictures, empty for 24 bits.
    bool IsPalette() const { return bpp_ <= 8 && bpp_ > 0; }
    std::vector<Rgbq>& Palette() { return palette_; }
    const std::vector<Rgbq>& Palette() const { return palette_; }
    // The identity gray ramp: entry i is (i, i, i) for every entry.
    bool IsGrayRamp() const;
    // Count of important colours (0: every entry counts).
    uint32_t ImportantColours() const { return importantColours_; }
    void SetImportantColours(uint32_t count) { importantColours_ = count; }

    // Pixel access in stored coordinates (x from the left, y from the first stored row).
    uint8_t PixelIndex(int x, int y) const;           // palette pictures
    void SetPixelIndex(int x, int y, uint8_t index);  // palette pictures
    Rgbq PixelColor(int x, int y) const;              // any depth (palette pictures resolve)

    // Resolution in dots per inch, and as pixels per metre: floor(dpi x 39.37007874015748 + 0.5).
    void SetResolution(int xDpi, int yDpi);
    int XDpi() const { return xDpi_; }
    int YDpi() const { return yDpi_; }
    int32_t XPelsPerMeter() const;
    int32_t YPelsPerMeter() const;
    static int32_t DpiToPelsPerMeter(int dpi);

    // JPEG quality (also TIFF-JPEG quality and JPEG 2000 rate x 100); a new image has 90.
    void SetJpegQuality(uint8_t quality) { jpegQuality_ = quality; }
    uint8_t JpegQuality() const { return jpegQuality_; }

    // How many threads a writer may use for this picture (the PNG writer, for a big 24-bit
    // picture); a new image has 1. Values below 1 are taken as 1.
    void SetEncoderThreads(int threads) { encoderThreads_ = threads < 1 ? 1 : threads; }
    int EncoderThreads() const { return encoderThreads_; }

    // Codec options by kit format id (JPEG, TIFF, WebP, AVIF, JPEG XL); 0 when never set.
    void SetCodecOption(uint32_t value, int formatId);
    uint32_t CodecOption(int formatId) const;

    // What the writers put in the file besides the pixels (Metadata.h); kept like the
    // resolution.
    void SetMetadata(Metadata metadata) {
        metadata_ = std::move(metadata);
    }
    const Metadata& GetMetadata() const {
        return metadata_;
    }

    // Text of the last failure of an operation on this image ("" when none). The engine goes
    // by the Status each operation returns; this copy of its text is kept for the kit's tests.
    const std::string& LastError() const { return lastError_; }
    // Records `text` as the last error and returns it as a failed Status.
    Status Fail(std::string text);

    // Replaces this picture (pixels, size, depth, palette, important colours) with `other`'s,
    // keeping this image's resolution, quality, encoder threads and codec options.
    void TakePicture(Image&& other);

private:
    int width_ = 0;
    int height_ = 0;
    int bpp_ = 0;
    size_t stride_ = 0;
    ZeroedBuffer pixels_;
    std::vector<Rgbq> palette_;
    uint32_t importantColours_ = 0;
    int xDpi_ = 96;
    int yDpi_ = 96;
    uint8_t jpegQuality_ = 90;
    int encoderThreads_ = 1;
    uint32_t jpegCodecOption_ = 0;
    uint32_t tiffCodecOption_ = 0;
    uint32_t modernCodecOptions_[3] = {};  // WebP, AVIF, JPEG XL
    Metadata metadata_;
    std::string lastError_;
};

}  // namespace engine::kit
