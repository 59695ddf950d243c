// AVIF through libavif with the AV1 coder of libaom.
//
// Lossy: the quality 1..100 becomes one AV1 quantizer for the whole picture, ((100 - quality) x
// 63 + 50) / 100 on the coder's 0 (best) .. 63 (worst) scale, the mapping later libavif versions
// use for their own quality setting (avifenc of this version takes the quantizer itself:
// --min Q --max Q). Colour as YUV 4:2:0 with BT.601 coefficients, full range; gray pictures as
// one luma plane (4:0:0). Lossless (codec option kCodecLossless): quantizer 0, which libavif
// codes as AV1's lossless mode, colour as the RGB samples themselves (identity coefficients,
// 4:4:4), gray as the luma plane: every pixel comes back exactly. libaom's speed 8 of 0..10:
// speed 6 (avifenc's default) takes about ten times as long on a rendered page for a file a
// third smaller, speed 9 halves the time again for a file twice the size. The format keeps no
// resolution: the file carries none.
#include <avif/avif.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/codecs/CodecLibraries.h"
#include "engine/codecs/Encoders.h"
#include "engine/codecs/PixelRows.h"
#include "engine/codecs/TopDownPixels.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

// EncodeAvif loads the library before anything here is called.
const libraries::Avif& Library() {
    return *libraries::LoadAvif(nullptr);
}

constexpr int kSpeed = 8;
constexpr int kMaxThreads = 4;
constexpr uint32_t kMaxSide = 65536;  // AV1's largest frame side

int Quantizer(const Image& image) {
    if ((image.CodecOption(kit::kFormatAvif) & kit::kCodecLossless) != 0) {
        return AVIF_QUANTIZER_LOSSLESS;
    }
    const int quality = std::clamp(int(image.JpegQuality()), 1, 100);
    return ((100 - quality) * AVIF_QUANTIZER_WORST_QUALITY + 50) / 100;
}

// Owns the libavif objects of one file.
struct AvifParts {
    avifImage* picture = nullptr;
    avifEncoder* encoder = nullptr;
    avifRWData output = AVIF_DATA_EMPTY;
    ~AvifParts() {
        Library().avifRWDataFree(&output);
        if (encoder != nullptr) {
            Library().avifEncoderDestroy(encoder);
        }
        if (picture != nullptr) {
            Library().avifImageDestroy(picture);
        }
    }
};

avifResult FillGray(const Image& image, avifImage& picture) {
    if (avifResult r = Library().avifImageAllocatePlanes(&picture, AVIF_PLANES_YUV); r != AVIF_RESULT_OK) {
        return r;
    }
    for (int t = 0; t < image.Height(); ++t) {
        rows::PaletteRowToGray(image, image.Height() - 1 - t,
                               picture.yuvPlanes[AVIF_CHAN_Y] + size_t(t) * picture.yuvRowBytes[0]);
    }
    return AVIF_RESULT_OK;
}

avifResult FillColour(const Image& image, avifImage& picture) {
    const TopDownPixels pixels(image, TopDownPixels::Order::kBgr, false);
    avifRGBImage rgb;
    Library().avifRGBImageSetDefaults(&rgb, &picture);
    rgb.format = AVIF_RGB_FORMAT_BGR;
    rgb.depth = 8;
    rgb.pixels = const_cast<uint8_t*>(pixels.Data());
    rgb.rowBytes = static_cast<uint32_t>(pixels.RowBytes());
    return Library().avifImageRGBToYUV(&picture, &rgb);
}

std::string Reason(avifResult result, const avifEncoder* encoder) {
    if (encoder != nullptr && encoder->diag.error[0] != '\0') {
        return encoder->diag.error;
    }
    return Library().avifResultToString(result);
}

}  // namespace

Status EncodeAvif(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("AVIF: the image is empty");
    }
    if (std::string missing; libraries::LoadAvif(&missing) == nullptr) {
        return Status::Fail("AVIF: " + missing);
    }
    if (uint32_t(image.Width()) > kMaxSide || uint32_t(image.Height()) > kMaxSide) {
        return Status::Fail("AVIF: the picture's size does not fit the format");
    }
    if (Library().avifCodecName(AVIF_CODEC_CHOICE_AOM, AVIF_CODEC_FLAG_CAN_ENCODE) == nullptr) {
        return Status::Fail("AVIF: libavif was built without the AV1 encoder of libaom");
    }
    const int quantizer = Quantizer(image);
    const bool lossless = quantizer == AVIF_QUANTIZER_LOSSLESS;
    const bool gray = IsGrayPicture(image);
    const avifPixelFormat layout = gray       ? AVIF_PIXEL_FORMAT_YUV400
                                   : lossless ? AVIF_PIXEL_FORMAT_YUV444
                                              : AVIF_PIXEL_FORMAT_YUV420;
    AvifParts parts;
    parts.picture = Library().avifImageCreate(uint32_t(image.Width()), uint32_t(image.Height()), 8, layout);
    if (parts.picture == nullptr) {
        return Status::Fail("AVIF: out of memory");
    }
    avifImage& picture = *parts.picture;
    picture.yuvRange = AVIF_RANGE_FULL;
    picture.colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
    picture.transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
    picture.matrixCoefficients =
        lossless && !gray ? AVIF_MATRIX_COEFFICIENTS_IDENTITY : AVIF_MATRIX_COEFFICIENTS_BT601;
    if (avifResult r = gray ? FillGray(image, picture) : FillColour(image, picture);
        r != AVIF_RESULT_OK) {
        return Status::Fail(std::string("AVIF: ") + Library().avifResultToString(r));
    }

    parts.encoder = Library().avifEncoderCreate();
    if (parts.encoder == nullptr) {
        return Status::Fail("AVIF: out of memory");
    }
    avifEncoder& encoder = *parts.encoder;
    encoder.codecChoice = AVIF_CODEC_CHOICE_AOM;
    encoder.speed = kSpeed;
    encoder.maxThreads = std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxThreads);
    encoder.minQuantizer = quantizer;
    encoder.maxQuantizer = quantizer;
    if (avifResult r = Library().avifEncoderWrite(&encoder, &picture, &parts.output); r != AVIF_RESULT_OK) {
        return Status::Fail("AVIF: " + Reason(r, &encoder));
    }
    if (std::fwrite(parts.output.data, 1, parts.output.size, out) != parts.output.size ||
        std::ferror(out) != 0) {
        return Status::Fail("AVIF: cannot write the file");
    }
    return Status::Ok();
}

}  // namespace engine::codecs
