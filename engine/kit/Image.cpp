/*
 * Holds a bottom-up bitmap with its palette and the settings that travel with it. Create sets up
 * the buffer, size and palette together, and the other methods rely on those agreeing. Pixel
 * access goes through Row and packs or unpacks by depth. Clear and TakePicture touch only the
 * picture itself, so resolution, codec options and the last error outlive a change of picture.
 */
#include "engine/kit/Image.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine::kit {

namespace {

constexpr double kInchesPerMetre = 39.37007874015748;

bool IsSupportedDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24;
}

std::vector<Rgbq> StandardPalette(int bpp) {
    if (bpp == 1) {
        return {Rgbq{0, 0, 0, 0}, Rgbq{255, 255, 255, 0}};
    }
    if (bpp != 4 && bpp != 8) {
        return {};
    }
    const int count = 1 << bpp;
    // At 4 bits the step is 255 / 15 = 17, giving 0, 17, ... 255; at 8 bits it is 1, so each entry
    // equals its index.
    const int step = 255 / (count - 1);
    std::vector<Rgbq> palette(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto level = uint8_t(i * step);
        palette[size_t(i)] = Rgbq{level, level, level, 0};
    }
    return palette;
}

}  // namespace

bool Image::WithinMaxBits(int width, int height, int bpp) {
    // width, height < 2^31 and bpp <= 24, so the product fits comfortably in 64 bits.
    const uint64_t bits = uint64_t(width) * uint64_t(height) * uint64_t(bpp);
    return (bits / 8) * 8 <= kMaxBits;
}

Status Image::Create(int width, int height, int bpp) {
    // Clearing first means that every failure below leaves an empty image.
    Clear();
    if (!IsSupportedDepth(bpp)) {
        return Fail("unsupported bits per pixel: " + std::to_string(bpp));
    }
    if (width <= 0 || height <= 0) {
        return Fail("image size must be positive");
    }
    if (!WithinMaxBits(width, height, bpp)) {
        return Fail(kMaxMemoryError);
    }
    // Rounds the row up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, so (120 + 31) /
    // 32 * 4 = 16 bytes, one of them padding.
    const uint64_t stride = ((uint64_t(width) * uint64_t(bpp) + 31) / 32) * 4;
    const uint64_t bytes = stride * uint64_t(height);
    // Matters where size_t is narrower than 64 bits.
    if (bytes > std::numeric_limits<size_t>::max()) {
        return Fail(kMaxMemoryError);
    }
    pixels_ = ZeroedBuffer(size_t(bytes));
    width_ = width;
    height_ = height;
    bpp_ = bpp;
    stride_ = size_t(stride);
    palette_ = StandardPalette(bpp);
    importantColours_ = 0;
    return Status::Ok();
}

Status Image::Fail(std::string text) {
    // Copied before the move below, which may empty `text`.
    lastError_ = text;
    return Status::Fail(std::move(text));
}

void Image::Clear() {
    width_ = 0;
    height_ = 0;
    bpp_ = 0;
    stride_ = 0;
    pixels_.Release();
    palette_.clear();
    importantColours_ = 0;
}

// The fourth byte is ignored. The standard 1- and 4-bit palettes do not pass, as their entry 1 is
// 255 or 17 rather than 1.
bool Image::IsGrayRamp() const {
    if (!IsPalette() || palette_.empty()) {
        return false;
    }
    for (size_t i = 0; i < palette_.size(); ++i) {
        const Rgbq& e = palette_[i];
        if (e.red != i || e.green != i || e.blue != i) {
            return false;
        }
    }
    return true;
}

// Coordinates outside the picture and 24-bit pictures give 0.
uint8_t Image::PixelIndex(int x, int y) const {
    if (!IsPalette() || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    const uint8_t* row = Row(y);
    switch (bpp_) {
        case 8:
            return row[x];
        case 4:
            return (x & 1) ? (row[x >> 1] & 0x0F) : uint8_t(row[x >> 1] >> 4);
        default:
            // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

// Writes outside the picture are ignored. Packed depths change only their own bits, so neighbours
// in the same byte survive, and index bits beyond the depth are dropped.
void Image::SetPixelIndex(int x, int y, uint8_t index) {
    if (!IsPalette() || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    uint8_t* row = Row(y);
    switch (bpp_) {
        case 8:
            row[x] = index;
            break;
        case 4: {
            uint8_t& b = row[x >> 1];
            b = (x & 1) ? uint8_t((b & 0xF0) | (index & 0x0F)) : uint8_t((b & 0x0F) | (index << 4));
            break;
        }
        default: {
            uint8_t& b = row[x >> 3];
            const auto mask = uint8_t(0x80 >> (x & 7));
            b = (index & 1) ? uint8_t(b | mask) : uint8_t(b & ~mask);
            break;
        }
    }
}

Rgbq Image::PixelColor(int x, int y) const {
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    if (IsPalette()) {
        const uint8_t index = PixelIndex(x, y);
        // An index without a palette entry reads as black.
        return index < palette_.size() ? palette_[index] : Rgbq{};
    }
    const uint8_t* p = Row(y) + size_t(x) * 3;
    return Rgbq{p[0], p[1], p[2], 0};
}

void Image::SetResolution(int xDpi, int yDpi) {
    xDpi_ = xDpi;
    yDpi_ = yDpi;
}

int32_t Image::XPelsPerMeter() const {
    return DpiToPelsPerMeter(xDpi_);
}

int32_t Image::YPelsPerMeter() const {
    return DpiToPelsPerMeter(yDpi_);
}

int32_t Image::DpiToPelsPerMeter(int dpi) {
    // Adding 0.5 before the floor rounds to nearest: 96 dpi gives 3779.53, so 3780.
    const double ppm = std::floor(double(dpi) * kInchesPerMetre + 0.5);
    // Clamped before the cast, because converting an out-of-range double to an integer is
    // undefined.
    if (ppm >= double(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (ppm <= double(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return int32_t(ppm);
}

void Image::SetCodecOption(uint32_t value, int formatId) {
    if (formatId == kFormatJpeg) {
        jpegCodecOption_ = value;
    } else if (formatId == kFormatTiff) {
        tiffCodecOption_ = value;
    } else if (formatId >= kFormatWebp && formatId <= kFormatJxl) {
        modernCodecOptions_[formatId - kFormatWebp] = value;
    }
}

uint32_t Image::CodecOption(int formatId) const {
    if (formatId == kFormatJpeg) {
        return jpegCodecOption_;
    }
    if (formatId == kFormatTiff) {
        return tiffCodecOption_;
    }
    if (formatId >= kFormatWebp && formatId <= kFormatJxl) {
        return modernCodecOptions_[formatId - kFormatWebp];
    }
    return 0;
}

void Image::TakePicture(Image&& other) {
    // Without this check the clear below would wipe this image's own palette.
    if (this == &other) {
        return;
    }
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    bpp_ = std::exchange(other.bpp_, 0);
    stride_ = std::exchange(other.stride_, 0);
    pixels_ = std::move(other.pixels_);
    palette_ = std::move(other.palette_);
    // A moved-from vector has unspecified contents, so it is emptied to match the zeroed size.
    other.palette_.clear();
    importantColours_ = std::exchange(other.importantColours_, 0);
}

}  // namespace engine::kit
