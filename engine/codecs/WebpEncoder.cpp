// WebP through libwebp's advanced encoding interface, streamed into the output as libwebp
// produces it.
//
// Lossy: the quality 1..100 is libwebp's own quality scale (0..100, the scale of cwebp -q),
// taken as it is, with the library's default method 4 (of 0 fastest .. 6 smallest): on rendered
// pages the slower methods save a few per cent for twice the time. Colour is coded as YUV 4:2:0,
// as every lossy WebP is. Lossless (codec option kCodecLossless): every pixel exact, at
// libwebp's lossless preset 1 of 0..9, which on rendered pages is about as fast as the lossy
// coder and within a few per cent of the default preset's size. WebP has no gray mode: gray
// pictures are stored with three equal channels. The format keeps no resolution of its own:
// the file carries it in an EXIF chunk, where readers look for it, and with full metadata the
// sRGB profile in an ICCP chunk and the XMP packet in an XMP chunk. libwebp's coded picture is
// held in memory (it is the size of the file) and libwebpmux puts those chunks around it.
//
// A page that comes as rows (EncodeWebpRows) is converted band by band into the picture libwebp
// codes, the same bytes as the whole picture: lossy, YUV 4:2:0 (a byte and a half a pixel
// instead of the page's three, plus its three again in the copy libwebp converts from: a
// 600-dpi page takes 100 MB instead of 290); lossless needs the picture as ARGB, four bytes a
// pixel, and libwebp's lossless coder keeps more copies of it besides: about 4.5 times the
// page's own bitmap in all (450 MB instead of 630).
#include <webp/encode.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/codecs/CodecLibraries.h"
#include "engine/codecs/Encoders.h"
#include "engine/codecs/MetadataBlocks.h"
#include "engine/codecs/RowStream.h"
#include "engine/codecs/TopDownPixels.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

// EncodeWebp loads the library before anything here is called.
const libraries::Webp& Library() {
    return *libraries::LoadWebp(nullptr);
}

constexpr int kLossyMethod = 4;
constexpr int kLosslessPreset = 1;
// Rows converted at a time from a page that comes as rows: even, so that each pair of rows that
// shares a row of chroma samples is converted together, as in the whole picture.
constexpr int kBandRows = 256;

int WriteToMemory(const uint8_t* data, size_t size, const WebPPicture* picture) {
    auto* coded = static_cast<std::vector<uint8_t>*>(picture->custom_ptr);
    try {
        coded->insert(coded->end(), data, data + size);
    } catch (const std::bad_alloc&) {  // not across libwebp's frames
        return 0;
    }
    return 1;
}

// The picture as libwebp coded it, with the chunks of the file's metadata around it, into
// `out`.
Status WriteContainer(const std::vector<uint8_t>& coded, const kit::Metadata& metadata, int xDpi,
                      int yDpi, FILE* out) {
    const libraries::Webp& webp = Library();
    const WebPData image{coded.data(), coded.size()};
    WebPMux* mux = webp.WebPMuxCreateInternal(&image, 0, WEBP_MUX_ABI_VERSION);
    if (mux == nullptr) {
        return Status::Fail("WebP: out of memory");
    }
    const std::vector<uint8_t> exif = metadata::ExifResolution(xDpi, yDpi);
    const std::vector<uint8_t> noProfile;
    const std::vector<uint8_t>& profile = metadata.full ? metadata::SrgbProfile(false) : noProfile;
    const std::string xmp = metadata.full ? metadata::XmpPacket(metadata) : std::string();
    const auto set = [&](const char* fourcc, const uint8_t* bytes, size_t size) {
        const WebPData chunk{bytes, size};
        return size == 0 || webp.WebPMuxSetChunk(mux, fourcc, &chunk, 0) == WEBP_MUX_OK;
    };
    WebPData assembled{nullptr, 0};
    const bool made = set("EXIF", exif.data(), exif.size()) &&
                      set("ICCP", profile.data(), profile.size()) &&
                      set("XMP ", reinterpret_cast<const uint8_t*>(xmp.data()), xmp.size()) &&
                      webp.WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    webp.WebPMuxDelete(mux);
    Status status;
    if (!made) {
        status = Status::Fail("WebP: the metadata chunks could not be added");
    } else if (std::fwrite(assembled.bytes, 1, assembled.size, out) != assembled.size ||
               std::ferror(out) != 0) {
        status = Status::Fail("WebP: cannot write the file");
    }
    webp.WebPFree(const_cast<uint8_t*>(assembled.bytes));
    return status;
}

std::string ErrorText(WebPEncodingError error) {
    switch (error) {
        case VP8_ENC_ERROR_OUT_OF_MEMORY:
        case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
            return "out of memory";
        case VP8_ENC_ERROR_BAD_DIMENSION:
            return "the picture's size does not fit the format";
        case VP8_ENC_ERROR_BAD_WRITE:
            return "cannot write the file";
        case VP8_ENC_ERROR_FILE_TOO_BIG:
        case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
        case VP8_ENC_ERROR_PARTITION_OVERFLOW:
            return "the picture is too large for the format";
        default:
            return "cannot encode the image (libwebp error " + std::to_string(int(error)) + ")";
    }
}

bool MakeConfig(bool lossless, int jpegQuality, WebPConfig& config) {
    const int quality = std::clamp(jpegQuality, 1, 100);
    if (Library().WebPConfigInitInternal(&config, WEBP_PRESET_DEFAULT, float(quality),
                                          WEBP_ENCODER_ABI_VERSION) == 0) {
        return false;
    }
    config.method = kLossyMethod;
    if (lossless) {
        if (Library().WebPConfigLosslessPreset(&config, kLosslessPreset) == 0) {
            return false;
        }
        config.exact = 1;
    }
    config.thread_level = 1;
    return Library().WebPValidateConfig(&config) != 0;
}

// The library, the size check and the settings; `config` ready when it returns Ok.
Status Prepare(int width, int height, bool lossless, int quality, WebPConfig& config) {
    if (std::string missing; libraries::LoadWebp(&missing) == nullptr) {
        return Status::Fail("WebP: " + missing);
    }
    if (width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION) {
        return Status::Fail("WebP: the picture is " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels; the format holds at most " +
                            std::to_string(WEBP_MAX_DIMENSION) + " on a side");
    }
    if (!MakeConfig(lossless, quality, config)) {
        return Status::Fail("WebP: the library refused the settings");
    }
    return Status::Ok();
}

bool InitPicture(WebPPicture& picture, int width, int height, bool argb) {
    if (Library().WebPPictureInitInternal(&picture, WEBP_ENCODER_ABI_VERSION) == 0) {
        return false;
    }
    picture.width = width;
    picture.height = height;
    picture.use_argb = argb ? 1 : 0;
    return true;
}

// Encodes the picture into `out` with its metadata and frees it.
Status EncodeInto(const WebPConfig& config, WebPPicture& picture, const kit::Metadata& metadata,
                  int xDpi, int yDpi, FILE* out) {
    std::vector<uint8_t> coded;
    picture.writer = WriteToMemory;
    picture.custom_ptr = &coded;
    const bool encoded = Library().WebPEncode(&config, &picture) != 0;
    const WebPEncodingError error = picture.error_code;
    Library().WebPPictureFree(&picture);
    if (!encoded) {
        return Status::Fail("WebP: " + ErrorText(error));
    }
    return WriteContainer(coded, metadata, xDpi, yDpi, out);
}

// Converts `count` rows of blue, green, red pixels (`rowBytes` apart; blue, green, red, alpha
// when `alpha`, for a picture with an alpha plane or ARGB) into rows [top, top + count) of
// `picture`, through a picture of those rows alone that the library converts as it converts a
// whole one. `top` is even.
bool ImportBand(WebPPicture& picture, int top, int count, const uint8_t* bgr, size_t rowBytes,
                bool alpha = false) {
    WebPPicture band;
    if (!InitPicture(band, picture.width, count, picture.use_argb != 0)) {
        return false;
    }
    if ((alpha ? Library().WebPPictureImportBGRA(&band, bgr, int(rowBytes))
               : Library().WebPPictureImportBGR(&band, bgr, int(rowBytes))) == 0) {
        picture.error_code = band.error_code;
        Library().WebPPictureFree(&band);
        return false;
    }
    const auto copyRows = [](const uint8_t* from, int fromStride, uint8_t* to, int toStride,
                             int rows, size_t bytes) {
        for (int y = 0; y < rows; ++y) {
            std::memcpy(to + ptrdiff_t(y) * toStride, from + ptrdiff_t(y) * fromStride, bytes);
        }
    };
    if (picture.use_argb != 0) {
        copyRows(reinterpret_cast<const uint8_t*>(band.argb), band.argb_stride * 4,
                 reinterpret_cast<uint8_t*>(picture.argb + ptrdiff_t(top) * picture.argb_stride),
                 picture.argb_stride * 4, count, size_t(picture.width) * 4);
    } else {
        copyRows(band.y, band.y_stride, picture.y + ptrdiff_t(top) * picture.y_stride,
                 picture.y_stride, count, size_t(picture.width));
        const int chromaTop = top / 2;
        const int chromaRows = (count + 1) / 2;
        const size_t chromaBytes = size_t(picture.width + 1) / 2;
        copyRows(band.u, band.uv_stride, picture.u + ptrdiff_t(chromaTop) * picture.uv_stride,
                 picture.uv_stride, chromaRows, chromaBytes);
        copyRows(band.v, band.uv_stride, picture.v + ptrdiff_t(chromaTop) * picture.uv_stride,
                 picture.uv_stride, chromaRows, chromaBytes);
        if (alpha) {
            // A band the library found opaque has no alpha plane of its own.
            for (int y = 0; y < count; ++y) {
                uint8_t* to = picture.a + ptrdiff_t(top + y) * picture.a_stride;
                if (band.a != nullptr) {
                    std::memcpy(to, band.a + ptrdiff_t(y) * band.a_stride, size_t(picture.width));
                } else {
                    std::memset(to, 0xFF, size_t(picture.width));
                }
            }
        }
    }
    Library().WebPPictureFree(&band);
    return true;
}

}  // namespace

Status EncodeWebp(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("WebP: the image is empty");
    }
    WebPConfig config;
    const bool lossless = (image.CodecOption(kit::kFormatWebp) & kit::kCodecLossless) != 0;
    if (Status prepared = Prepare(image.Width(), image.Height(), lossless, image.JpegQuality(),
                                  config);
        !prepared) {
        return prepared;
    }
    const TopDownPixels pixels(image, TopDownPixels::Order::kBgr, false);
    WebPPicture picture;
    if (!InitPicture(picture, image.Width(), image.Height(), config.lossless != 0)) {
        return Status::Fail("WebP: the library's version does not match");
    }
    if (Library().WebPPictureImportBGR(&picture, pixels.Data(), int(pixels.RowBytes())) == 0) {
        const WebPEncodingError error = picture.error_code;
        Library().WebPPictureFree(&picture);
        return Status::Fail("WebP: " + ErrorText(error));
    }
    return EncodeInto(config, picture, image.GetMetadata(), image.XDpi(), image.YDpi(), out);
}

Status EncodeWebpRows(RowStream& rows, FILE* out) {
    WebPConfig config;
    const bool lossless = (rows.CodecOption() & kit::kCodecLossless) != 0;
    if (Status prepared =
            Prepare(rows.Width(), rows.Height(), lossless, rows.JpegQuality(), config);
        !prepared) {
        return prepared;
    }
    WebPPicture picture;
    if (!InitPicture(picture, rows.Width(), rows.Height(), config.lossless != 0)) {
        return Status::Fail("WebP: the library's version does not match");
    }
    const bool alpha = rows.HasAlpha();
    if (alpha) {
        picture.colorspace = WEBP_YUV420A;  // lossy: an alpha plane beside Y, U and V
    }
    if (Library().WebPPictureAlloc(&picture) == 0) {
        return Status::Fail("WebP: " + ErrorText(picture.error_code));
    }
    const size_t rowBytes = size_t(rows.Width()) * size_t(rows.PixelBytes());
    std::vector<uint8_t> band(rowBytes * size_t(std::min(kBandRows, rows.Height())));
    for (int top = 0; top < rows.Height(); top += kBandRows) {
        const int count = std::min(kBandRows, rows.Height() - top);
        for (int y = 0; y < count; ++y) {
            const uint8_t* row = rows.Row(top + y);
            if (row == nullptr) {
                Library().WebPPictureFree(&picture);
                return Status::Fail("WebP: the picture's rows could not be had");
            }
            std::memcpy(band.data() + size_t(y) * rowBytes, row, rowBytes);
        }
        if (!ImportBand(picture, top, count, band.data(), rowBytes, alpha)) {
            const WebPEncodingError error = picture.error_code;
            Library().WebPPictureFree(&picture);
            return Status::Fail("WebP: " + ErrorText(error));
        }
    }
    return EncodeInto(config, picture, rows.GetMetadata(), rows.XDpi(), rows.YDpi(), out);
}

}  // namespace engine::codecs
