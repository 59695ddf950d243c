/*
 * Turns a picture by any angle, with whole quarter turns handed to the exact routines. Rotate
 * computes the turned corners to size the new canvas, fills it with the background value, then
 * walks the canvas and maps each position back to a source pixel. Walking the target rather than
 * the source leaves no holes between pixels. The source stays in place until the walk is done.
 */
#include "engine/kit/Rotate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/kit/PixelCopy.h"

namespace engine::kit {

namespace {

struct Bounds {
    float minX, maxX, minY, maxY;
};

// The turned picture's corners, each coordinate kept as a 32-bit float.
Bounds TurnedCorners(int width, int height, double c, double s) {
    const double w = width;
    const double h = height;
    const float xs[4] = {0.0f, float(w * c), float(-h * s), float(w * c - h * s)};
    const float ys[4] = {0.0f, float(w * s), float(h * c), float(w * s + h * c)};
    return Bounds{*std::min_element(xs, xs + 4), *std::max_element(xs, xs + 4),
                  *std::min_element(ys, ys + 4), *std::max_element(ys, ys + 4)};
}

// Fills every pixel of `image` with the pixel value `source` holds at stored (0, 0).
void FillWithFirstPixel(const Image& source, Image& image) {
    const int width = image.Width();
    if (image.Bpp() == 24) {
        const uint8_t* first = source.Row(0);
        for (int y = 0; y < image.Height(); ++y) {
            uint8_t* row = image.Row(y);
            for (int x = 0; x < width; ++x) {
                std::copy(first, first + 3, row + size_t(x) * 3);
            }
        }
        return;
    }
    // The index is repeated until it fills a byte: with 4 bits, index 5 becomes 0x05 and then
    // 0x55. Whole rows, padding included, can then be filled bytewise.
    const uint8_t index = source.PixelIndex(0, 0);
    const int perByte = 8 / image.Bpp();
    uint8_t byte = 0;
    for (int k = 0; k < perByte; ++k) {
        byte = uint8_t(byte << image.Bpp() | index);
    }
    std::fill(image.Bits(), image.Bits() + image.BitsSize(), byte);
}

}  // namespace

Status Rotate(Image& image, float angleDegrees) {
    if (!image.IsValid()) {
        return image.Fail("Rotate: no picture");
    }
    // NaN would compare false against the size limit further down and reach the conversions to
    // int, so it is stopped here.
    if (!std::isfinite(angleDegrees)) {
        return image.Fail("Rotate: angle is not a number");
    }
    if (angleDegrees == 0.0f) {
        return Status::Ok();  // the walk below would copy every pixel to where it is
    }
    // Degrees to radians, negated: a positive angle is clockwise in the picture but a negative
    // turn in stored coordinates.
    const double t = -double(angleDegrees) * (std::numbers::pi / 2) / 90;
    const double c = std::cos(t);
    const double s = std::sin(t);
    const int oldW = image.Width();
    const int oldH = image.Height();
    const Bounds b = TurnedCorners(oldW, oldH, c, s);
    // The extent is rounded to the nearest whole pixel. A 100 x 100 picture at 45 degrees spans
    // about 141.42 both ways, giving 141 x 141.
    const double newWidth = std::floor(0.5 + double(b.maxX) - double(b.minX));
    const double newHeight = std::floor(0.5 + double(b.maxY) - double(b.minY));
    constexpr double kIntMax = std::numeric_limits<int>::max();
    // Checked while still double, because converting a value beyond the range of int is undefined.
    if (newWidth > kIntMax || newHeight > kIntMax) {
        return image.Fail(Image::kMaxMemoryError);
    }
    Image turned;
    if (Status s2 = turned.Create(int(newWidth), int(newHeight), image.Bpp()); !s2) {
        return image.Fail(s2.error());
    }
    turned.Palette() = image.Palette();
    turned.SetImportantColours(image.ImportantColours());
    // Positions with no source pixel take the first stored pixel; filling the canvas with it
    // first also covers any edge column or row the walk below does not reach.
    FillWithFirstPixel(image, turned);

    const auto x0 = int64_t(std::trunc(b.minX));
    const auto x1 = int64_t(std::trunc(b.maxX));
    const auto y0 = int64_t(std::trunc(b.minY));
    const auto y1 = int64_t(std::trunc(b.maxY));
    const int64_t newW = turned.Width();
    const int64_t newH = turned.Height();
    pixel::ForDepth(image.Bpp(), [&]<int Bpp>() {
        // In that 45 degree case y runs from -70 to 70 and x from 0 to 141. That is 142 columns
        // for a width of 141, so the second condition keeps the walk inside the canvas.
        for (int64_t y = y0; y <= y1 && y - y0 < newH; ++y) {
            uint8_t* dst = turned.Row(int(y - y0));
            const double ys = double(y) * s;
            const double yc = double(y) * c;
            for (int64_t x = x0; x <= x1 && x - x0 < newW; ++x) {
                // The inverse of the turn used for the corners: (w * c, w * s) leads back to (w,
                // 0). Adding 0.5 and cutting rounds to the nearest pixel for positive values; just
                // below zero the cut goes up to 0, so -1.2 still reads column 0.
                const double sx = std::trunc(double(x) * c + ys + 0.5);
                const double sy = std::trunc(yc - double(x) * s + 0.5);
                if (sx < 0 || sy < 0 || sx >= oldW || sy >= oldH) {
                    continue;
                }
                const int64_t dx = x - x0;
                if constexpr (Bpp < 8) {
                    // Clear the background bits before or-ing in the source pixel.
                    constexpr int mask = (1 << Bpp) - 1;
                    // With 4 bits and dx 3 the byte is 1 and the shift is 4 - 12 % 8 = 0, so the
                    // low half is cleared.
                    const int64_t shift = (8 - Bpp) - (dx * Bpp) % 8;
                    dst[dx * Bpp / 8] &= uint8_t(~(mask << shift));
                }
                pixel::Copy<Bpp>(dst, dx, image.Row(int(sy)), int64_t(sx));
            }
        }
    });
    image.TakePicture(std::move(turned));
    return Status::Ok();
}

Status RotationStep(Image& image, int angle) {
    switch (angle) {
        case 0:
            return Status::Ok();
        case 90:
            return RotateRight(image);
        case 180:
            if (Status s = RotateRight(image); !s) {
                return s;
            }
            return RotateRight(image);
        case 270:
            return RotateLeft(image);
        default:
            // Angles are not reduced to one turn first: -90 or 450 goes through the general walk,
            // not a quarter turn.
            return Rotate(image, float(angle));
    }
}

}  // namespace engine::kit
