/*
 * Resizes a picture by copying, for each target pixel, one source pixel, without blending. The
 * source column and row of each target position are worked out once up front, then the copy loop
 * runs with the pixel depth fixed at compile time. The result is built in a separate picture that
 * replaces the old one at the end.
 */
#include "engine/kit/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/kit/PixelCopy.h"

namespace engine::kit {

namespace {

// Source index of every target index: trunc(i x quotient), the quotient a 32-bit float,
// kept inside the source.
std::vector<int> SourceIndices(int oldSize, int newSize) {
    const float quotient = float(oldSize) / float(newSize);
    std::vector<int> indices(static_cast<size_t>(newSize));
    for (int i = 0; i < newSize; ++i) {
        const float at = float(i) * quotient;
        // Going from 5 to 3 the quotient is about 1.667, giving indices 0, 1 and 3. The upper
        // bound guards against a product that float rounding lifts to oldSize.
        indices[size_t(i)] = std::min(int(std::trunc(at)), oldSize - 1);
    }
    return indices;
}

}  // namespace

Status Resample(Image& image, int newWidth, int newHeight) {
    if (!image.IsValid()) {
        return image.Fail("Resample: no picture");
    }
    if (newWidth <= 0 || newHeight <= 0) {
        return image.Fail("Resample: size must be positive");
    }
    if (newWidth == image.Width() && newHeight == image.Height()) {
        return Status::Ok();
    }
    Image resized;
    if (Status s = resized.Create(newWidth, newHeight, image.Bpp()); !s) {
        return image.Fail(s.error());
    }
    resized.Palette() = image.Palette();
    resized.SetImportantColours(image.ImportantColours());
    const std::vector<int> columns = SourceIndices(image.Width(), newWidth);
    const std::vector<int> rows = SourceIndices(image.Height(), newHeight);
    pixel::ForDepth(image.Bpp(), [&]<int Bpp>() {
        for (int y = 0; y < newHeight; ++y) {
            const uint8_t* src = image.Row(rows[size_t(y)]);
            uint8_t* dst = resized.Row(y);
            // When enlarging, neighbouring target rows often share a source row, so the finished
            // row above is copied whole.
            if (y > 0 && rows[size_t(y)] == rows[size_t(y) - 1]) {
                std::copy(resized.Row(y - 1), resized.Row(y - 1) + resized.Stride(), dst);
                continue;
            }
            for (int x = 0; x < newWidth; ++x) {
                pixel::Copy<Bpp>(dst, x, src, columns[size_t(x)]);
            }
        }
    });
    image.TakePicture(std::move(resized));
    return Status::Ok();
}

}  // namespace engine::kit
