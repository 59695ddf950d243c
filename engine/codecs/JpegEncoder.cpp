/*
 * Writes a JPEG to an open stdio stream, from a whole picture or from a stream of rows. Both entry
 * points reduce their source to a JpegHeader and a callable that gives one row by its number from
 * the top, and Encode does the rest. It configures the library, starts the file, adds the metadata
 * markers and then asks for the rows in rising order, one at a time. Fatal library errors jump
 * back to the setjmp in Encode; the stream is left open for the caller.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/codecs/Encoders.h"
#include "engine/codecs/JpegErrors.h"
#include "engine/codecs/MetadataBlocks.h"
#include "engine/codecs/PixelRows.h"
#include "engine/codecs/RowStream.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

// Bits of one option word, so they combine: 24 asks for optimised tables and a progressive file.
constexpr uint32_t kOptionBaseline = 1;
constexpr uint32_t kOptionOptimize = 8;
constexpr uint32_t kOptionProgressive = 16;
constexpr int kMaxSide = JPEG_MAX_DIMENSION;

// How the rows reach the library: straight from the picture, or through one reused row buffer.
enum class RowKind { kDirectColour, kDirectGray, kPaletteGray, kPaletteColour };

// The ramp test comes first because there a pixel's index already is its gray level and the stored
// row can go out unchanged. Whatever is neither 24-bit nor such a ramp goes through its palette.
RowKind KindOf(const Image& image) {
    if (image.Bpp() == 24) {
        return RowKind::kDirectColour;
    }
    if (image.Bpp() == 8 && image.IsGrayRamp()) {
        return RowKind::kDirectGray;
    }
    return rows::HasGrayPalette(image) ? RowKind::kPaletteGray : RowKind::kPaletteColour;
}

// What the file's headers say of the picture, and how it is coded.
struct JpegHeader {
    int width;
    int height;
    int xDpi;
    int yDpi;
    uint8_t quality;
    uint32_t option;  // the codec option bits
    bool gray;
    // Not owned: it must stay valid until Encode returns. Null means no metadata markers.
    const kit::Metadata* metadata;
};

// Full metadata after the JFIF header: the XMP packet in APP1 under its namespace, the colour
// profile in APP2 (gray for a one-component file) as the library writes it.
void WriteMetadataMarkers(jpeg_compress_struct& info, const JpegHeader& header) {
    if (header.metadata == nullptr || !header.metadata->full) {
        return;
    }
    static constexpr char kXmpNamespace[] = "http://ns.adobe.com/xap/1.0/";
    // The length is passed explicitly because building from the bare array would stop short of the
    // zero that separates namespace and packet.
    std::string xmp(kXmpNamespace, sizeof kXmpNamespace);  // with its closing zero
    xmp += metadata::XmpPacket(*header.metadata);
    jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(xmp.data()),
                      static_cast<unsigned int>(xmp.size()));
    const std::vector<uint8_t>& profile = metadata::SrgbProfile(header.gray);
    if (!profile.empty()) {
        jpeg_write_icc_profile(&info, profile.data(), static_cast<unsigned int>(profile.size()));
    }
}

void SetDensity(jpeg_compress_struct& info, const JpegHeader& header) {
    info.write_JFIF_header = TRUE;
    // The header's density fields have 16 bits: 70000 would wrap to 4464. One unusable value drops
    // both, leaving square pixels of no stated size.
    if (header.xDpi > 0 && header.yDpi > 0 && header.xDpi <= 0xFFFF && header.yDpi <= 0xFFFF) {
        info.density_unit = 1;  // dots per inch
        info.X_density = static_cast<UINT16>(header.xDpi);
        info.Y_density = static_cast<UINT16>(header.yDpi);
    } else {
        info.density_unit = 0;  // aspect ratio only
        info.X_density = 1;
        info.Y_density = 1;
    }
}

void Configure(jpeg_compress_struct& info, const JpegHeader& header) {
    const bool gray = header.gray;
    info.image_width = static_cast<JDIMENSION>(header.width);
    info.image_height = static_cast<JDIMENSION>(header.height);
    info.input_components = gray ? 1 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    // Needs in_color_space already set, and overwrites the coding parameters, so every choice of
    // our own comes after it.
    jpeg_set_defaults(&info);
    if (!gray) {
        jpeg_set_colorspace(&info, JCS_YCbCr);
        // Set after jpeg_set_colorspace, which resets the factors. Chroma is halved both ways: 16
        // x 16 pixels become four luma blocks and one block for each chroma component.
        info.comp_info[0].h_samp_factor = 2;
        info.comp_info[0].v_samp_factor = 2;
        for (int c = 1; c < 3; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    SetDensity(info, header);
    const uint32_t option = header.option;
    // The library's scale is 1 to 100, so a stored 0 becomes 1 and 200 becomes 100.
    const int quality = std::clamp(int(header.quality), 1, 100);
    jpeg_set_quality(&info, quality, (option & kOptionBaseline) != 0 ? TRUE : FALSE);
    info.optimize_coding = (option & kOptionOptimize) != 0 ? TRUE : FALSE;
    // Comes after the colour space is chosen, since the scan script is built from the components.
    if ((option & kOptionProgressive) != 0) {
        jpeg_simple_progression(&info);
    }
}

// The whole file. `topRow(y)` gives row y from the top as the library takes it (blue, green,
// red, or gray), null when it cannot be had: the file is then left unfinished.
template <typename TopRow>
Status Encode(const JpegHeader& header, TopRow topRow, FILE* out) {
    if (header.width > kMaxSide || header.height > kMaxSide) {
        return Status::Fail("JPEG: width and height must be at most 65500 pixels");
    }
    // Zeroed, so that the destroy call in the error branch also works when creation itself fails.
    jpeg_compress_struct info{};
    jpeg::ErrorManager errors;
    info.err = jpeg::Install(errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return Status::Fail(std::string("JPEG: ") + errors.message);
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    Configure(info, header);
    jpeg_start_compress(&info, TRUE);
    // Markers can be written only between jpeg_start_compress, which puts out the JFIF header, and
    // the first scanline.
    WriteMetadataMarkers(info, header);
    while (info.next_scanline < info.image_height) {
        // The library only reads the rows it is given.
        JSAMPROW row = const_cast<JSAMPROW>(topRow(int(info.next_scanline)));
        if (row == nullptr) {
            jpeg_destroy_compress(&info);
            return Status::Fail("JPEG: the picture's rows could not be had");
        }
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // A stream's error flag stays set until cleared, so one test after the last write covers the
    // earlier ones too.
    if (std::ferror(out) != 0) {
        return Status::Fail("JPEG: cannot write the file");
    }
    return Status::Ok();
}

}  // namespace

Status EncodeJpeg(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("JPEG: the image is empty");
    }
    const RowKind kind = KindOf(image);
    const bool gray = kind == RowKind::kDirectGray || kind == RowKind::kPaletteGray;
    std::vector<uint8_t> buffer;
    // Direct kinds leave the buffer empty. For a palette picture 1000 pixels wide it holds 1000
    // bytes if gray, 3000 if colour.
    if (kind == RowKind::kPaletteGray || kind == RowKind::kPaletteColour) {
        buffer.resize(size_t(image.Width()) * (gray ? 1 : 3));
    }
    // Filled by position: width, height and the two resolutions are all int, so a swapped pair
    // would still compile.
    const JpegHeader header{image.Width(), image.Height(),      image.XDpi(),
                            image.YDpi(),  image.JpegQuality(), image.CodecOption(kit::kFormatJpeg),
                            gray,          &image.GetMetadata()};
    // A palette row lies in the shared buffer and lasts only until the next call, which suits
    // Encode as it hands over each row before asking for another.
    const auto topRow = [&image, &buffer, kind](int y) -> const uint8_t* {
        // Pictures are stored bottom row first: with 100 rows, y = 0 reads row 99.
        const int storedRow = image.Height() - 1 - y;
        switch (kind) {
            case RowKind::kDirectColour:
            case RowKind::kDirectGray:
                return image.Row(storedRow);
            case RowKind::kPaletteGray:
                rows::PaletteRowToGray(image, storedRow, buffer.data());
                return buffer.data();
            case RowKind::kPaletteColour:
                rows::PaletteRowToBgr(image, storedRow, buffer.data());
                return buffer.data();
        }
        return nullptr;
    };
    return Encode(header, topRow, out);
}

// The header always says colour, so the library reads three bytes a pixel even for a page that
// looks gray. Row numbers pass through unflipped, as the stream already counts from the top.
Status EncodeJpegRows(RowStream& rows, FILE* out) {
    const JpegHeader header{rows.Width(), rows.Height(),      rows.XDpi(),
                            rows.YDpi(),  rows.JpegQuality(), rows.CodecOption(),
                            false,        &rows.GetMetadata()};
    return Encode(header, [&rows](int y) { return rows.Row(y); }, out);
}

}  // namespace engine::codecs
