#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::codecs {

// The layouts of pixels in memory, as imgconv.h numbers them (ICP_*).
enum PixelLayout : int { kPixelsBgr24 = 1, kPixelsRgb24 = 2, kPixelsGray8 = 3, kPixelsBgra32 = 4 };

// Asked for the rows [firstRow, firstRow + rowCount), row firstRow + i to go to
// rows + i * stride; 1 when it gave them (ImgConvRowSource in imgconv.h).
using RowSource = int (*)(void* context, int firstRow, int rowCount, unsigned char* rows,
                          ptrdiff_t stride);

// Pixels handed over in memory: rows top-down in one of the layouts above, either read from
// the caller's memory (`memory`, `stride` bytes from row to row) or asked of `source`.
struct PixelInput {
    int width = 0;
    int height = 0;
    int pixelType = kPixelsBgr24;
    const uint8_t* memory = nullptr;
    ptrdiff_t stride = 0;
    RowSource source = nullptr;
    void* context = nullptr;
};

// One input of a conversion: a picture file, or pixels in memory.
struct PictureInput {
    std::string path;                 // absolute; empty for pixels
    std::optional<PixelInput> pixels;

    // How failures name the input: its path, or "the picture in memory".
    std::string Name() const;
};

// Bytes per pixel of a layout; 0 for an unknown one.
int PixelBytes(int pixelType);

// Why `pixels` cannot be taken (unknown layout, no pixels, no size, a stride shorter than a
// row); empty when they can.
std::string PixelInputProblem(const PixelInput& pixels);

// Loads `input` into `image` as LoadImage does for a file (`inputType` is the decoder tried
// first): the picture is replaced, keeping the image's resolution, JPEG quality and codec
// options. Pixels in memory become a 24-bit picture (8-bit gray for kPixelsGray8) filled straight
// from the caller's rows, with no copy in between. Pixels with alpha are only written as rows
// (RowStream.h): they fail here, saying so.
kit::Status LoadInput(kit::Image& image, const PictureInput& input, int inputType);

}  // namespace engine::codecs
