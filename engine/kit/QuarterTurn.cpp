#include <algorithm>

#include "engine/kit/PixelCopy.h"
#include "engine/kit/Rotate.h"

namespace engine::kit {

namespace {

constexpr int kTile = 32;

// Builds the quarter-turned picture. In stored coordinates a right turn takes new (x, y) from
// old (W-1-y, x), a left turn from old (y, H-1-x). Works in tiles so that both the rows read
// and the rows written stay in cache.
Status QuarterTurn(Image& image, bool clockwise) {
    if (!image.IsValid()) {
        return image.Fail("Rotate: no picture");
    }
    const int oldW = image.Width();
    const int oldH = image.Height();
    Image turned;
    if (Status s = turned.Create(oldH, oldW, image.Bpp()); !s) {
        return image.Fail(s.error());
    }
    turned.Palette() = image.Palette();
    turned.SetImportantColours(image.ImportantColours());
    const int newW = oldH;
    const int newH = oldW;
    pixel::ForDepth(image.Bpp(), [&]<int Bpp>() {
        for (int ty = 0; ty < newH; ty += kTile) {
            const int yEnd = std::min(newH, ty + kTile);
            for (int tx = 0; tx < newW; tx += kTile) {
                const int xEnd = std::min(newW, tx + kTile);
                for (int y = ty; y < yEnd; ++y) {
                    uint8_t* dst = turned.Row(y);
                    const int sx = clockwise ? oldW - 1 - y : y;
                    for (int x = tx; x < xEnd; ++x) {
                        const int sy = clockwise ? x : oldH - 1 - x;
                        pixel::Copy<Bpp>(dst, x, image.Row(sy), sx);
                    }
                }
            }
        }
    });
    image.TakePicture(std::move(turned));
    return Status::Ok();
}

}  // namespace

Status RotateRight(Image& image) {
    return QuarterTurn(image, true);
}

Status RotateLeft(Image& image) {
    return QuarterTurn(image, false);
}

}  // namespace engine::kit
