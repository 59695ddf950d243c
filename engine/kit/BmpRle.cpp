/*
 * Decodes BMP run-length data straight into a palette image. A cursor walks the input while x and
 * y track the next pixel, and each byte pair is either a repeated run or, with a zero count, an
 * escape: end of line, end of bitmap, a move, or literal pixels. Pixels that are never written
 * keep the zero the image was created with.
 */
#include "engine/kit/BmpRle.h"

namespace engine::kit::bmp {

namespace {

// Next and Skip rely on a preceding Has. That keeps pos_ at or below size_, so the subtraction in
// Has cannot wrap.
class RleCursor {
public:
    RleCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Has(size_t count) const { return size_ - pos_ >= count; }
    uint8_t Next() { return data_[pos_++]; }
    void Skip(size_t count) { pos_ += count; }
    size_t Position() const { return pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

Status Truncated() {
    return Status::Fail("BMP: compressed data ends before the picture is complete");
}

Status RowOverrun() {
    return Status::Fail("BMP: compressed run goes past the end of a row");
}

}  // namespace

Status ExpandRle(const uint8_t* data, size_t size, int bpp, Image& image) {
    const int width = image.Width();
    const int height = image.Height();
    RleCursor in(data, size);
    int x = 0;
    int y = 0;
    // A full last row does not end the loop by itself: y moves on only by an end-of-line or a
    // move, so one of these or an end-of-bitmap must follow.
    while (y < height) {
        if (!in.Has(2)) {
            return Truncated();
        }
        const int count = in.Next();
        const uint8_t value = in.Next();
        if (count > 0) {
            // Encoded run: `count` pixels; RLE4 alternates the two nibbles of `value`.
            if (count > width - x) {
                return RowOverrun();
            }
            for (int i = 0; i < count; ++i) {
                // For RLE4, count 5 with value 0x1A gives indices 1, 10, 1, 10, 1.
                const uint8_t index =
                    bpp == 8 ? value : uint8_t((i & 1) ? (value & 0x0F) : (value >> 4));
                image.SetPixelIndex(x++, y, index);
            }
            continue;
        }
        switch (value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            // Ending early is valid, and the remaining pixels stay index 0.
            case 1:  // end of bitmap
                return Status::Ok();
            case 2: {  // move right and up
                if (!in.Has(2)) {
                    return Truncated();
                }
                const int dx = in.Next();
                const int dy = in.Next();
                // Landing exactly on width or height is allowed; y equal to height ends the loop
                // as a complete picture.
                if (dx > width - x || dy > height - y) {
                    return Status::Fail("BMP: compressed data moves past the picture's edge");
                }
                x += dx;
                y += dy;
                break;
            }
            default: {  // absolute run of `value` pixels, padded to a 16-bit boundary
                const int run = value;
                // Five RLE4 pixels take (5 + 1) / 2 = 3 bytes, and the odd count then brings one
                // padding byte.
                const size_t bytes = bpp == 8 ? size_t(run) : (size_t(run) + 1) / 2;
                if (!in.Has(bytes)) {
                    return Truncated();
                }
                if (run > width - x) {
                    return RowOverrun();
                }
                // Taken before Skip, while the cursor still stands on the first literal byte.
                const uint8_t* src = data + in.Position();
                for (int i = 0; i < run; ++i) {
                    const uint8_t index =
                        bpp == 8 ? src[i]
                                 : uint8_t((i & 1) ? (src[i / 2] & 0x0F) : (src[i / 2] >> 4));
                    image.SetPixelIndex(x++, y, index);
                }
                in.Skip(bytes);
                if (bytes & 1) {
                    if (!in.Has(1)) {
                        return Truncated();
                    }
                    in.Skip(1);
                }
                break;
            }
        }
    }
    // Every row is complete; an end-of-bitmap marker may still follow, nothing else matters.
    return Status::Ok();
}

}  // namespace engine::kit::bmp
