/*
 * Writes a palette picture as a GIF with one image through giflib, which sends its bytes to the
 * FILE by way of WriteToFile. EncodeGif rejects what the format cannot hold before giflib starts,
 * builds the colour table, and has WriteImage emit header, descriptors and rows in that order.
 * When several steps fail, the first failure is the one reported.
 */
#include <gif_lib.h>

#include <vector>

#include "engine/codecs/Encoders.h"
#include "engine/codecs/PixelRows.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

// GIF stores width and height in 16 bits.
constexpr int kMaxSide = 0xFFFF;

int WriteToFile(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, size_t(count), out));
}

Status GifFailure(const char* step, int error) {
    const char* text = GifErrorString(error);
    return Status::Fail(std::string("GIF: ") + step + ": " + (text != nullptr ? text : "failed"));
}

// Global colour table of 2^bpp entries from the picture's palette.
ColorMapObject* MakeColourMap(const Image& image) {
    // giflib accepts only powers of two as the table size: 2, 16 or 256 here. Entries the palette
    // lacks stay black.
    const int count = 1 << image.Bpp();
    std::vector<GifColorType> colours(size_t(count), GifColorType{0, 0, 0});
    const auto& palette = image.Palette();
    for (size_t i = 0; i < colours.size() && i < palette.size(); ++i) {
        colours[i] = GifColorType{palette[i].red, palette[i].green, palette[i].blue};
    }
    return GifMakeMapObject(count, colours.data());
}

Status WriteImage(GifFileType* gif, const Image& image, const ColorMapObject* map) {
    // Has to precede the screen descriptor, as giflib writes the version along with it.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, image.Width(), image.Height(), 8, 0, map) == GIF_ERROR) {
        return GifFailure("screen descriptor", gif->Error);
    }
    if (EGifPutImageDesc(gif, 0, 0, image.Width(), image.Height(), false, nullptr) == GIF_ERROR) {
        return GifFailure("image descriptor", gif->Error);
    }
    // giflib masks the line it is given in place, so every row goes through a copy.
    std::vector<GifPixelType> line(size_t(image.Width()));
    // From the last stored row down, because the kit keeps the bottom row first and GIF the top
    // one.
    for (int y = image.Height() - 1; y >= 0; --y) {
        rows::UnpackIndices(image, y, line.data());
        if (EGifPutLine(gif, line.data(), image.Width()) == GIF_ERROR) {
            return GifFailure("image data", gif->Error);
        }
    }
    return Status::Ok();
}

}  // namespace

Status EncodeGif(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("GIF: the image is empty");
    }
    if (!image.IsPalette()) {
        return Status::Fail(
            "GIF: only pictures with a palette of 1, 4 or 8 bits can be saved; reduce the "
            "colours first");
    }
    if (image.Width() > kMaxSide || image.Height() > kMaxSide) {
        return Status::Fail("GIF: width and height must be at most 65535 pixels");
    }
    ColorMapObject* map = MakeColourMap(image);
    if (map == nullptr) {
        return Status::Fail("GIF: out of memory");
    }
    int error = 0;
    GifFileType* gif = EGifOpen(out, WriteToFile, &error);
    if (gif == nullptr) {
        GifFreeMapObject(map);
        return GifFailure("cannot start the file", error);
    }
    Status written = WriteImage(gif, image, map);
    GifFreeMapObject(map);
    // Closing writes the trailer and frees `gif`, so it runs even after a failed WriteImage; its
    // own error counts only if none came earlier.
    if (EGifCloseFile(gif, &error) == GIF_ERROR && written.ok()) {
        written = GifFailure("cannot finish the file", error);
    }
    // Catches stream errors that giflib did not report.
    if (written.ok() && std::ferror(out) != 0) {
        written = Status::Fail("GIF: cannot write the file");
    }
    return written;
}

}  // namespace engine::codecs
