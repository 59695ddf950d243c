/*
 * Converts a picture to 8-bit gray. The result is built in a fresh image whose standard palette is
 * the identity ramp, so a gray level can be stored directly as the pixel index. Palette sources
 * convert their colours once and then look levels up; 24-bit sources are computed pixel by pixel.
 */
#include "engine/kit/Gray.h"

#include <array>

namespace engine::kit {

namespace {

uint8_t GrayOf(uint32_t red, uint32_t green, uint32_t blue) {
    // The weights add up to 1024, so the shift divides by their sum: white gives 255, pure red 306
    // * 255 >> 10 = 76, and equal channels keep their value.
    return uint8_t((306 * red + 601 * green + 117 * blue) >> 10);
}

}  // namespace

Status GrayScale(Image& image) {
    if (!image.IsValid()) {
        return image.Fail("GrayScale: no picture");
    }
    Image gray;
    if (Status s = gray.Create(image.Width(), image.Height(), 8); !s) {
        return image.Fail(s.error());
    }
    const int width = image.Width();
    if (image.IsPalette()) {
        // Indices beyond a short palette read as level 0.
        std::array<uint8_t, 256> levels{};
        const std::vector<Rgbq>& palette = image.Palette();
        for (size_t i = 0; i < palette.size() && i < levels.size(); ++i) {
            levels[i] = GrayOf(palette[i].red, palette[i].green, palette[i].blue);
        }
        for (int y = 0; y < image.Height(); ++y) {
            uint8_t* dst = gray.Row(y);
            if (image.Bpp() == 8) {
                const uint8_t* src = image.Row(y);
                for (int x = 0; x < width; ++x) {
                    dst[x] = levels[src[x]];
                }
            } else {
                for (int x = 0; x < width; ++x) {
                    dst[x] = levels[image.PixelIndex(x, y)];
                }
            }
        }
    } else {
        for (int y = 0; y < image.Height(); ++y) {
            const uint8_t* src = image.Row(y);
            uint8_t* dst = gray.Row(y);
            for (int x = 0; x < width; ++x, src += 3) {
                // Pixels are stored blue, green, red, hence the reversed order.
                dst[x] = GrayOf(src[2], src[1], src[0]);
            }
        }
    }
    // The new picture's palette is already the identity ramp, with every entry important.
    image.TakePicture(std::move(gray));
    return Status::Ok();
}

}  // namespace engine::kit
