// WebP through libwebp's advanced encoding interface, streamed into the output as libwebp
// produces it.
//
// Lossy: the quality 1..100 is libwebp's own quality scale (0..100, the scale of cwebp -q),
// taken as it is, with the library's default method 4 (of 0 fastest .. 6 smallest): on rendered
// pages the slower methods save a few per cent for twice the time. Colour is coded as YUV 4:2:0,
// as every lossy WebP is. Lossless (codec option kCodecLossless): every pixel exact, at
// libwebp's lossless preset 1 of 0..9, which on rendered pages is about as fast as the lossy
// coder and within a few per cent of the default preset's size. WebP has no gray mode: gray
// pictures are stored with three equal channels. The format keeps no resolution of its own (a
// reader looks for one only in an EXIF block, which is not written): the file carries none.
#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/codecs/CodecLibraries.h"
#include "engine/codecs/Encoders.h"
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

int WriteToFile(const uint8_t* data, size_t size, const WebPPicture* picture) {
    auto* out = static_cast<FILE*>(picture->custom_ptr);
    return size == 0 || std::fwrite(data, 1, size, out) == size ? 1 : 0;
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

bool MakeConfig(const Image& image, WebPConfig& config) {
    const bool lossless = (image.CodecOption(kit::kFormatWebp) & kit::kCodecLossless) != 0;
    const int quality = std::clamp(int(image.JpegQuality()), 1, 100);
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

}  // namespace

Status EncodeWebp(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("WebP: the image is empty");
    }
    if (std::string missing; libraries::LoadWebp(&missing) == nullptr) {
        return Status::Fail("WebP: " + missing);
    }
    if (image.Width() > WEBP_MAX_DIMENSION || image.Height() > WEBP_MAX_DIMENSION) {
        return Status::Fail("WebP: the picture is " + std::to_string(image.Width()) + " x " +
                            std::to_string(image.Height()) + " pixels; the format holds at most " +
                            std::to_string(WEBP_MAX_DIMENSION) + " on a side");
    }
    WebPConfig config;
    if (!MakeConfig(image, config)) {
        return Status::Fail("WebP: the library refused the settings");
    }
    const TopDownPixels pixels(image, TopDownPixels::Order::kBgr, false);
    WebPPicture picture;
    if (Library().WebPPictureInitInternal(&picture, WEBP_ENCODER_ABI_VERSION) == 0) {
        return Status::Fail("WebP: the library's version does not match");
    }
    picture.width = image.Width();
    picture.height = image.Height();
    picture.use_argb = config.lossless;
    picture.writer = WriteToFile;
    picture.custom_ptr = out;
    Status status;
    if (Library().WebPPictureImportBGR(&picture, pixels.Data(), int(pixels.RowBytes())) == 0) {
        status = Status::Fail("WebP: " + ErrorText(picture.error_code));
    } else if (Library().WebPEncode(&config, &picture) == 0) {
        status = Status::Fail("WebP: " + ErrorText(picture.error_code));
    } else if (std::ferror(out) != 0) {
        status = Status::Fail("WebP: cannot write the file");
    }
    Library().WebPPictureFree(&picture);
    return status;
}

}  // namespace engine::codecs
