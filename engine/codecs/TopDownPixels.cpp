/*
 * Copies a picture stored bottom row first into a packed buffer with the top row first, as one
 * gray sample or three colour samples a pixel.
 */
#include "engine/codecs/TopDownPixels.h"

#include <algorithm>

#include "engine/codecs/PixelRows.h"

namespace engine::codecs {

bool IsGrayPicture(const kit::Image& image) {
    return image.IsPalette() && rows::HasGrayPalette(image);
}

TopDownPixels::TopDownPixels(const kit::Image& image, Order order, bool keepGray)
    : channels_(keepGray && IsGrayPicture(image) ? 1 : 3),
      rowBytes_(size_t(image.Width()) * size_t(channels_)),
      pixels_(rowBytes_ * size_t(image.Height())) {
    for (int t = 0; t < image.Height(); ++t) {
        const int storedRow = image.Height() - 1 - t;
        uint8_t* target = pixels_.data() + size_t(t) * rowBytes_;
        if (channels_ == 1) {
            rows::PaletteRowToGray(image, storedRow, target);
            continue;
        }
        if (image.IsPalette()) {
            rows::PaletteRowToBgr(image, storedRow, target);
        } else {
            std::copy_n(image.Row(storedRow), rowBytes_, target);
        }
        // Both branches above leave blue, green, red in the target, so swapping the outer two
        // samples of each pixel is enough for RGB. Gray rows have already skipped this step.
        if (order == Order::kRgb) {
            for (size_t x = 0; x < rowBytes_; x += 3) {
                std::swap(target[x], target[x + 2]);
            }
        }
    }
}

}  // namespace engine::codecs
