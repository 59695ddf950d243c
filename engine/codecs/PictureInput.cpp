/*
 * Turns one conversion input into a picture. A path goes on to LoadImage; pixels in memory are
 * checked, copied into a new picture stored bottom row first, and handed over with TakePicture.
 * The check has to come before FillRows, which relies on the layout, size, stride and pointers
 * being usable. As the hand-over is the last step, an in-memory input that fails leaves the
 * caller's image as it was.
 */
#include "engine/codecs/PictureInput.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/codecs/ImageIO.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

constexpr const char* kInMemory = "the picture in memory";

// Fills the picture's rows from the top, row k of the input going to stored row height-1-k.
Status FillRows(Image& picture, const PixelInput& pixels) {
    const size_t rowBytes = size_t(pixels.width) * size_t(PixelBytes(pixels.pixelType));
    uint8_t* top = picture.Row(pixels.height - 1);
    // The cast to a signed type comes before the minus, so the step is negative whatever type
    // Stride() has. With a height of 3, input row 2 lands at top - 2 * Stride(), which is stored
    // row 0.
    const auto downwards = -ptrdiff_t(picture.Stride());
    if (pixels.source != nullptr) {
        // The source writes straight into the picture, all rows in one call; any answer other than
        // 1 counts as a failure.
        if (pixels.source(pixels.context, 0, pixels.height, top, downwards) != 1) {
            return Status::Fail("Cannot read " + std::string(kInMemory) +
                                ": its rows could not be had");
        }
    } else {
        for (int row = 0; row < pixels.height; ++row) {
            // Only the pixel bytes are copied, so padding in the caller's rows is neither read nor
            // written over the next stored row.
            std::memcpy(top + ptrdiff_t(row) * downwards,
                        pixels.memory + ptrdiff_t(row) * pixels.stride, rowBytes);
        }
    }
    // The picture holds blue, green, red, so red and blue change places after the fill, whichever
    // way the rows came in.
    if (pixels.pixelType == kPixelsRgb24) {
        for (int row = 0; row < pixels.height; ++row) {
            uint8_t* pixel = picture.Row(row);
            for (int x = 0; x < pixels.width; ++x, pixel += 3) {
                std::swap(pixel[0], pixel[2]);
            }
        }
    }
    return Status::Ok();
}

Status LoadPixels(Image& image, const PixelInput& pixels) {
    if (const std::string problem = PixelInputProblem(pixels); !problem.empty()) {
        return Status::Fail("Cannot load " + std::string(kInMemory) + ": " + problem);
    }
    // This layout passes PixelInputProblem, so it has to be refused here: its 4-byte pixels would
    // overrun the rows of the 24-bit picture created below.
    if (pixels.pixelType == kPixelsBgra32) {
        return Status::Fail("Cannot keep the transparency of " + std::string(kInMemory) +
                            " in this format or with a rotation, a resizing or fewer colours");
    }
    Image picture;
    if (Status created =
            picture.Create(pixels.width, pixels.height, pixels.pixelType == kPixelsGray8 ? 8 : 24);
        !created) {
        return Status::Fail("Cannot load " + std::string(kInMemory) + ": " + created.error());
    }
    if (Status filled = FillRows(picture, pixels); !filled) {
        return filled;
    }
    image.TakePicture(std::move(picture));
    return Status::Ok();
}

}  // namespace

std::string PictureInput::Name() const {
    return pixels ? std::string(kInMemory) : path;
}

int PixelBytes(int pixelType) {
    switch (pixelType) {
        case kPixelsBgr24:
        case kPixelsRgb24:
            return 3;
        case kPixelsGray8:
            return 1;
        case kPixelsBgra32:
            return 4;
        default:
            return 0;
    }
}

std::string PixelInputProblem(const PixelInput& pixels) {
    const int bytes = PixelBytes(pixels.pixelType);
    if (bytes == 0) {
        return "unknown pixel layout " + std::to_string(pixels.pixelType);
    }
    if (pixels.width <= 0 || pixels.height <= 0) {
        return "image size must be positive";
    }
    if (pixels.source == nullptr && pixels.memory == nullptr) {
        return "no pixels";
    }
    const ptrdiff_t rowBytes = ptrdiff_t(pixels.width) * bytes;
    // A negative stride is allowed, so its magnitude is compared. Five 24-bit pixels need 15
    // bytes: strides of 16 and -16 pass, 14 does not. With a source the stride is not looked at.
    if (pixels.source == nullptr && std::max(pixels.stride, -pixels.stride) < rowBytes) {
        return "a stride of " + std::to_string(pixels.stride) + " bytes is less than a row's " +
               std::to_string(rowBytes);
    }
    return {};
}

Status LoadInput(Image& image, const PictureInput& input, int inputType) {
    if (!input.pixels) {
        return LoadImage(image, input.path, inputType);
    }
    // Covers the in-memory path only; an exception out of LoadImage goes on to the caller.
    try {
        return LoadPixels(image, *input.pixels);
    } catch (const std::bad_alloc&) {
        return Status::Fail("Cannot load " + std::string(kInMemory) + ": out of memory");
    }
}

}  // namespace engine::codecs
