#include <array>
#include <string>
#include <vector>

#include "engine/codecs/Encoders.h"
#include "engine/codecs/MetadataBlocks.h"
#include "engine/codecs/PixelRows.h"
#include "engine/codecs/PngChunks.h"
#include "engine/codecs/PngErrors.h"
#include "engine/codecs/PngImageData.h"
#include "engine/codecs/RowStream.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

constexpr uint32_t kMaxSide = 0x7FFFFFFF;

struct PngKind {
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
};

PngKind KindOf(const Image& image) {
    if (image.Bpp() == 24) {
        return {PNG_COLOR_TYPE_RGB, 8};
    }
    if (rows::HasLevelRamp(image)) {
        return {PNG_COLOR_TYPE_GRAY, image.Bpp()};
    }
    return {PNG_COLOR_TYPE_PALETTE, image.Bpp()};
}

void SetPalette(png_structp png, png_infop info, const Image& image) {
    std::array<png_color, 256> entries{};
    const auto& palette = image.Palette();
    const size_t count = size_t{1} << image.Bpp();
    for (size_t i = 0; i < count && i < palette.size(); ++i) {
        entries[i] = png_color{palette[i].red, palette[i].green, palette[i].blue};
    }
    png_set_PLTE(png, info, entries.data(), static_cast<int>(count));
}

// What the header of the file says of the picture.
struct PngHeader {
    int width;
    int height;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    PngKind kind;
    const Image* palette;  // the picture whose palette is written, for palette pictures
    const kit::Metadata* metadata;
};

// Full metadata: the colour profile in iCCP (gray for a gray file: PNG takes no other) and the
// XMP packet in an uncompressed iTXt chunk, both before the image data. Called under the
// library's setjmp.
void SetMetadataChunks(png_structp png, png_infop info, const PngHeader& header) {
    if (header.metadata == nullptr || !header.metadata->full) {
        return;
    }
    const std::vector<uint8_t>& profile =
        metadata::SrgbProfile(header.kind.colourType == PNG_COLOR_TYPE_GRAY);
    if (!profile.empty()) {
        png_set_iCCP(png, info, "sRGB", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                     static_cast<png_uint_32>(profile.size()));
    }
    std::string xmp = metadata::XmpPacket(*header.metadata);
    char key[] = "XML:com.adobe.xmp";
    char none[] = "";
    png_text text{};
    text.compression = PNG_ITXT_COMPRESSION_NONE;
    text.key = key;
    text.text = xmp.data();
    text.itxt_length = xmp.size();
    text.lang = none;
    text.lang_key = none;
    png_set_text(png, info, &text, 1);
}

// Everything between the library's setjmp and the end of a gray or palette file, written
// through libpng. Kept apart so that no local of the caller changes after setjmp. `topRow(y)`
// gives row y from the top, or null when it cannot be had (the write then fails).
template <typename TopRow>
void WriteFile(png_structp png, png_infop info, const PngHeader& header, TopRow topRow,
               FILE* out) {
    const PngKind kind = header.kind;
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(header.width),
                 static_cast<png_uint_32>(header.height), kind.bitDepth, kind.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        SetPalette(png, info, *header.palette);
    }
    if (kind.colourType == PNG_COLOR_TYPE_RGB_ALPHA) {
        png_set_bgr(png);  // the rows come blue, green, red, alpha
    }
    // Filters rarely pay off on palette indices or packed pixels. On rendered pages "sub" and
    // "up" alone give files as small as trying every filter, in two thirds of the time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE,
                   kind.colourType == PNG_COLOR_TYPE_PALETTE || kind.bitDepth < 8
                       ? PNG_FILTER_NONE
                       : PNG_FILTER_SUB | PNG_FILTER_UP);
    png_set_pHYs(png, info, static_cast<png_uint_32>(header.xPelsPerMeter),
                 static_cast<png_uint_32>(header.yPelsPerMeter), PNG_RESOLUTION_METER);
    SetMetadataChunks(png, info, header);
    png_write_info(png, info);
    for (int y = 0; y < header.height; ++y) {
        const uint8_t* row = topRow(y);
        if (row == nullptr) {
            png_error(png, "the picture's rows could not be had");
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
}

// The chunks before the image data of a true-colour file, through libpng and under its setjmp;
// false when libpng stopped (its words are in the struct's ErrorText).
bool WriteTrueColourHeader(png_structp png, png_infop info, const PngHeader& header) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(header.width),
                 static_cast<png_uint_32>(header.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, static_cast<png_uint_32>(header.xPelsPerMeter),
                 static_cast<png_uint_32>(header.yPelsPerMeter), PNG_RESOLUTION_METER);
    SetMetadataChunks(png, info, header);
    png_write_info(png, info);
    return true;
}

// A true-colour file: libpng writes the signature, the header and the end, and the image data
// is written here (PngImageData.cpp says why).
Status WriteTrueColour(png_structp png, png_infop info, const png::ErrorText& error,
                       const PngHeader& header, const png::TrueColourRows& rows, int threads,
                       const png::DeflateLimits& limits, FILE* out) {
    const png::FileSink file(png, out);
    if (!WriteTrueColourHeader(png, info, header)) {
        return Status::Fail(std::string("PNG: ") + error.text);
    }
    if (file.Failed()) {
        return Status::Fail("PNG: cannot write the file");
    }
    if (Status data = png::WriteTrueColourData(png, file, rows, threads, limits); !data) {
        return data;
    }
    if (!png::WriteChunk(png, file, "IEND", nullptr, 0)) {
        return Status::Fail("PNG: cannot write the file");
    }
    return Status::Ok();
}

// Makes the library's write state and writes the file with it: true-colour pictures through
// WriteTrueColour (`rows`), the others through WriteFile (`topRow`).
template <typename TopRow>
Status Encode(const PngHeader& header, TopRow topRow, const png::TrueColourRows& rows,
              int threads, const png::DeflateLimits& limits, FILE* out) {
    if (uint32_t(header.width) > kMaxSide || uint32_t(header.height) > kMaxSide ||
        header.xPelsPerMeter < 0 || header.yPelsPerMeter < 0) {
        return Status::Fail("PNG: the picture's size or resolution does not fit the format");
    }
    png::ErrorText error;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, png::OnError, png::OnWarning);
    if (png == nullptr) {
        return Status::Fail("PNG: out of memory");
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return Status::Fail("PNG: out of memory");
    }
    if (header.kind.colourType == PNG_COLOR_TYPE_RGB) {
        Status written = WriteTrueColour(png, info, error, header, rows, threads, limits, out);
        png_destroy_write_struct(&png, &info);
        if (written && std::ferror(out) != 0) {
            return Status::Fail("PNG: cannot write the file");
        }
        return written;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return Status::Fail(std::string("PNG: ") + error.text);
    }
    WriteFile(png, info, header, topRow, out);
    png_destroy_write_struct(&png, &info);
    if (std::ferror(out) != 0) {
        return Status::Fail("PNG: cannot write the file");
    }
    return Status::Ok();
}

}  // namespace

Status EncodePng(const Image& image, FILE* out) {
    return EncodePng(image, out, png::DeflateLimits{});
}

Status EncodePngRows(RowStream& rows, FILE* out) {
    return EncodePngRows(rows, out, png::DeflateLimits{});
}

Status EncodePng(const Image& image, FILE* out, const png::DeflateLimits& limits) {
    if (!image.IsValid()) {
        return Status::Fail("PNG: the image is empty");
    }
    const int bpp = image.Bpp();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
        return Status::Fail("PNG: unsupported bit depth " + std::to_string(bpp));
    }
    const PngHeader header{image.Width(),         image.Height(), image.XPelsPerMeter(),
                           image.YPelsPerMeter(), KindOf(image),  &image,
                           &image.GetMetadata()};
    const int last = image.Height() - 1;
    const auto topRow = [&image, last](int y) { return image.Row(last - y); };
    const png::TrueColourRows rows{image.Width(), image.Height(), topRow, true, {}};
    return Encode(header, topRow, rows, image.EncoderThreads(), limits, out);
}

Status EncodePngRows(RowStream& rows, FILE* out, const png::DeflateLimits& limits) {
    // Rows with alpha go through libpng, filtered as the gray files are.
    const PngKind kind = rows.HasAlpha() ? PngKind{PNG_COLOR_TYPE_RGB_ALPHA, 8} : PngKind{};
    const PngHeader header{rows.Width(),         rows.Height(), rows.XPelsPerMeter(),
                           rows.YPelsPerMeter(), kind,          nullptr,
                           &rows.GetMetadata()};
    const auto topRow = [&rows](int y) { return rows.Row(y); };
    const png::TrueColourRows picture{
        rows.Width(), rows.Height(), topRow, false,
        [&rows](uint8_t* to, ptrdiff_t stride) { return rows.ReadAll(to, stride); }};
    return Encode(header, topRow, picture, rows.Threads(), limits, out);
}

}  // namespace engine::codecs
