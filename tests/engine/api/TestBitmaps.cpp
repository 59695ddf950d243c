/*
 * Makes test pictures from a colour function and writes them as uncompressed BMP files without
 * using the engine, so the input does not depend on the code being tested. Both writers start from
 * the same header helper and then append their palette, if they have one, and the rows. The stride
 * computed for the headers must therefore equal the padded row each writer produces. Pictures are
 * top-down in memory, while the files hold the bottom row first.
 */
#include "tests/engine/api/TestBitmaps.h"

#include "common/ByteOrder.h"

namespace apitest {
namespace {

std::vector<uint8_t> BmpHeaders(const Picture& picture, int bpp, uint32_t paletteEntries) {
    // Rows are rounded up to whole 32-bit units: 61 pixels of 24 bits are 1464 bits, which gives
    // 46 units or 184 bytes.
    const uint32_t stride = ((uint32_t(picture.width) * uint32_t(bpp) + 31) / 32) * 4;
    const uint32_t offset = 14 + 40 + paletteEntries * 4;
    const uint32_t imageSize = stride * uint32_t(picture.height);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    common::AppendLe32(out, offset + imageSize);
    common::AppendLe32(out, 0);
    common::AppendLe32(out, offset);
    common::AppendLe32(out, 40);
    common::AppendLe32(out, uint32_t(picture.width));
    common::AppendLe32(out, uint32_t(picture.height));
    common::AppendLe16(out, 1);
    common::AppendLe16(out, uint32_t(bpp));
    common::AppendLe32(out, 0);
    common::AppendLe32(out, imageSize);
    common::AppendLe32(out, 3780);  // 96 dpi
    common::AppendLe32(out, 3780);
    common::AppendLe32(out, paletteEntries);
    common::AppendLe32(out, 0);
    return out;
}

}  // namespace

Picture MakePicture(int width, int height, const std::function<Rgb(int x, int y)>& colourAt) {
    Picture picture{width, height, {}};
    picture.pixels.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.pixels.push_back(colourAt(x, y));
        }
    }
    return picture;
}

Picture GradientPicture(int width, int height) {
    return MakePicture(width, height, [&](int x, int y) {
        // Dividing by the size less one makes the last column and row reach 255, so both sides
        // must be at least 2.
        return Rgb{uint8_t(x * 255 / (width - 1)), uint8_t(y * 255 / (height - 1)),
                   uint8_t((x * 7 + y * 13) & 0xFF)};
    });
}

std::vector<uint8_t> Bmp24(const Picture& picture) {
    std::vector<uint8_t> out = BmpHeaders(picture, 24, 0);
    // The outer remainder turns a padding of 4 into 0: 183 bytes need 1 more, 192 need none.
    const size_t padding = (4 - (size_t(picture.width) * 3) % 4) % 4;
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.At(x, y);
            out.insert(out.end(), {c.b, c.g, c.r});
        }
        out.insert(out.end(), padding, 0);
    }
    return out;
}

std::vector<uint8_t> Bmp1(const Picture& picture) {
    std::vector<uint8_t> out = BmpHeaders(picture, 1, 2);
    common::AppendLe32(out, 0x00000000);
    common::AppendLe32(out, 0x00FFFFFF);
    const size_t stride = ((size_t(picture.width) + 31) / 32) * 4;
    for (int y = picture.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.At(x, y);
            if (c.r + c.g + c.b >= 383) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace apitest
