#include <algorithm>
#include <vector>

#include "engine/codecs/Encoders.h"
#include "engine/codecs/JpegErrors.h"
#include "engine/codecs/PixelRows.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

constexpr uint32_t kOptionBaseline = 1;
constexpr uint32_t kOptionOptimize = 8;
constexpr uint32_t kOptionProgressive = 16;
constexpr int kMaxSide = JPEG_MAX_DIMENSION;

// How the rows reach the library: straight from the picture, or through one reused row buffer.
enum class RowSource { kDirectColour, kDirectGray, kPaletteGray, kPaletteColour };

RowSource SourceOf(const Image& image) {
    if (image.Bpp() == 24) {
        return RowSource::kDirectColour;
    }
    if (image.Bpp() == 8 && image.IsGrayRamp()) {
        return RowSource::kDirectGray;
    }
    return rows::HasGrayPalette(image) ? RowSource::kPaletteGray : RowSource::kPaletteColour;
}

void SetDensity(jpeg_compress_struct& info, const Image& image) {
    info.write_JFIF_header = TRUE;
    if (image.XDpi() > 0 && image.YDpi() > 0 && image.XDpi() <= 0xFFFF && image.YDpi() <= 0xFFFF) {
        info.density_unit = 1;  // dots per inch
        info.X_density = static_cast<UINT16>(image.XDpi());
        info.Y_density = static_cast<UINT16>(image.YDpi());
    } else {
        info.density_unit = 0;  // aspect ratio only
        info.X_density = 1;
        info.Y_density = 1;
    }
}

void Configure(jpeg_compress_struct& info, const Image& image, bool gray) {
    info.image_width = static_cast<JDIMENSION>(image.Width());
    info.image_height = static_cast<JDIMENSION>(image.Height());
    info.input_components = gray ? 1 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    if (!gray) {
        jpeg_set_colorspace(&info, JCS_YCbCr);
        info.comp_info[0].h_samp_factor = 2;
        info.comp_info[0].v_samp_factor = 2;
        for (int c = 1; c < 3; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    SetDensity(info, image);
    const uint32_t option = image.CodecOption(kit::kFormatJpeg);
    const int quality = std::clamp(int(image.JpegQuality()), 1, 100);
    jpeg_set_quality(&info, quality, (option & kOptionBaseline) != 0 ? TRUE : FALSE);
    info.optimize_coding = (option & kOptionOptimize) != 0 ? TRUE : FALSE;
    if ((option & kOptionProgressive) != 0) {
        jpeg_simple_progression(&info);
    }
}

}  // namespace

Status EncodeJpeg(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("JPEG: the image is empty");
    }
    if (image.Width() > kMaxSide || image.Height() > kMaxSide) {
        return Status::Fail("JPEG: width and height must be at most 65500 pixels");
    }
    const RowSource source = SourceOf(image);
    const bool gray = source == RowSource::kDirectGray || source == RowSource::kPaletteGray;
    std::vector<uint8_t> buffer;
    if (source == RowSource::kPaletteGray || source == RowSource::kPaletteColour) {
        buffer.resize(size_t(image.Width()) * (gray ? 1 : 3));
    }

    jpeg_compress_struct info{};
    jpeg::ErrorManager errors;
    info.err = jpeg::Install(errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return Status::Fail(std::string("JPEG: ") + errors.message);
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    Configure(info, image, gray);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const int storedRow = image.Height() - 1 - int(info.next_scanline);
        JSAMPROW row = nullptr;
        switch (source) {
            case RowSource::kDirectColour:
            case RowSource::kDirectGray:
                // The library only reads the rows it is given.
                row = const_cast<JSAMPROW>(image.Row(storedRow));
                break;
            case RowSource::kPaletteGray:
                rows::PaletteRowToGray(image, storedRow, buffer.data());
                row = buffer.data();
                break;
            case RowSource::kPaletteColour:
                rows::PaletteRowToBgr(image, storedRow, buffer.data());
                row = buffer.data();
                break;
        }
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    if (std::ferror(out) != 0) {
        return Status::Fail("JPEG: cannot write the file");
    }
    return Status::Ok();
}

}  // namespace engine::codecs
