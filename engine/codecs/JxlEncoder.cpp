// JPEG XL through libjxl, as a bare code stream written into the output as libjxl produces it.
//
// Lossy: the quality 1..100 becomes a butteraugli distance the way cjxl maps its own quality
// option: 0.1 + (100 - quality) x 0.09 from quality 30 up (quality 90 is distance 1, "visually
// lossless"), 6.4 + 2.5^((30 - quality) / 5) / 6.25 below, so quality 100 is distance 0.1, not
// lossless. Lossless (codec option kCodecLossless): libjxl's lossless modular mode, every pixel
// exact. Gray pictures are stored with one gray channel, colour as sRGB. Effort (libjxl's
// speed, 1 fastest .. 9 slowest): 5 for lossy pages, which on rendered pages is within 2% of the
// default effort 7's size in a quarter of its time; 2 for lossless, whose default takes several
// times as long for files about 10% smaller. The format keeps no resolution: the file carries
// none.
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/codecs/CodecLibraries.h"
#include "engine/codecs/Encoders.h"
#include "engine/codecs/TopDownPixels.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

// EncodeJxl loads the library before anything here is called.
const libraries::Jxl& Library() {
    return *libraries::LoadJxl(nullptr);
}

constexpr int kLossyEffort = 5;
constexpr int kLosslessEffort = 2;
constexpr size_t kMaxThreads = 4;
constexpr size_t kChunkBytes = size_t{1} << 16;

float Distance(int quality) {
    quality = std::clamp(quality, 1, 100);
    if (quality >= 30) {
        return 0.1f + float(100 - quality) * 0.09f;
    }
    return 6.4f + std::pow(2.5f, float(30 - quality) / 5.0f) / 6.25f;
}

std::string ErrorText(JxlEncoder* encoder) {
    switch (Library().JxlEncoderGetError(encoder)) {
        case JXL_ENC_ERR_OOM:
            return "out of memory";
        case JXL_ENC_ERR_BAD_INPUT:
            return "the library refused the picture";
        case JXL_ENC_ERR_NOT_SUPPORTED:
            return "the library does not support these settings";
        default:
            return "cannot encode the image";
    }
}

// Owns the libjxl objects of one file.
struct JxlParts {
    JxlEncoder* encoder = nullptr;
    void* runner = nullptr;
    ~JxlParts() {
        if (encoder != nullptr) {
            Library().JxlEncoderDestroy(encoder);
        }
        if (runner != nullptr) {
            Library().JxlThreadParallelRunnerDestroy(runner);
        }
    }
};

bool SetUp(JxlEncoder* encoder, const Image& image, bool gray, bool lossless) {
    JxlBasicInfo info;
    Library().JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(image.Width());
    info.ysize = uint32_t(image.Height());
    info.bits_per_sample = 8;
    info.num_color_channels = gray ? 1 : 3;
    info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
    if (Library().JxlEncoderSetBasicInfo(encoder, &info) != JXL_ENC_SUCCESS) {
        return false;
    }
    JxlColorEncoding colour;
    Library().JxlColorEncodingSetToSRGB(&colour, gray ? JXL_TRUE : JXL_FALSE);
    return Library().JxlEncoderSetColorEncoding(encoder, &colour) == JXL_ENC_SUCCESS;
}

bool AddFrame(JxlEncoder* encoder, const Image& image, const TopDownPixels& pixels, bool lossless) {
    JxlEncoderFrameSettings* settings = Library().JxlEncoderFrameSettingsCreate(encoder, nullptr);
    if (settings == nullptr) {
        return false;
    }
    const bool configured =
        Library().JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT,
                                         lossless ? kLosslessEffort : kLossyEffort) ==
            JXL_ENC_SUCCESS &&
        (lossless ? Library().JxlEncoderSetFrameLossless(settings, JXL_TRUE)
                  : Library().JxlEncoderSetFrameDistance(settings, Distance(image.JpegQuality()))) ==
            JXL_ENC_SUCCESS;
    if (!configured) {
        return false;
    }
    const JxlPixelFormat format{uint32_t(pixels.Channels()), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    if (Library().JxlEncoderAddImageFrame(settings, &format, pixels.Data(),
                                pixels.RowBytes() * size_t(image.Height())) != JXL_ENC_SUCCESS) {
        return false;
    }
    Library().JxlEncoderCloseInput(encoder);
    return true;
}

}  // namespace

Status EncodeJxl(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("JPEG XL: the image is empty");
    }
    if (std::string missing; libraries::LoadJxl(&missing) == nullptr) {
        return Status::Fail("JPEG XL: " + missing);
    }
    const bool lossless = (image.CodecOption(kit::kFormatJxl) & kit::kCodecLossless) != 0;
    const TopDownPixels pixels(image, TopDownPixels::Order::kRgb, true);
    JxlParts parts;
    parts.encoder = Library().JxlEncoderCreate(nullptr);
    const size_t threads =
        std::clamp(size_t(std::thread::hardware_concurrency()), size_t{1}, kMaxThreads);
    parts.runner = Library().JxlThreadParallelRunnerCreate(nullptr, threads);
    if (parts.encoder == nullptr || parts.runner == nullptr) {
        return Status::Fail("JPEG XL: out of memory");
    }
    JxlEncoder* encoder = parts.encoder;
    const libraries::Jxl& jxl = Library();
    if (jxl.JxlEncoderSetParallelRunner(encoder, jxl.JxlThreadParallelRunner, parts.runner) !=
            JXL_ENC_SUCCESS ||
        !SetUp(encoder, image, pixels.Gray(), lossless) ||
        !AddFrame(encoder, image, pixels, lossless)) {
        return Status::Fail("JPEG XL: " + ErrorText(encoder));
    }
    std::vector<uint8_t> chunk(kChunkBytes);
    for (;;) {
        uint8_t* next = chunk.data();
        size_t room = chunk.size();
        const JxlEncoderStatus status = Library().JxlEncoderProcessOutput(encoder, &next, &room);
        if (status == JXL_ENC_ERROR) {
            return Status::Fail("JPEG XL: " + ErrorText(encoder));
        }
        const size_t produced = chunk.size() - room;
        if (std::fwrite(chunk.data(), 1, produced, out) != produced) {
            return Status::Fail("JPEG XL: cannot write the file");
        }
        if (status == JXL_ENC_SUCCESS) {
            break;
        }
    }
    if (std::ferror(out) != 0) {
        return Status::Fail("JPEG XL: cannot write the file");
    }
    return Status::Ok();
}

}  // namespace engine::codecs
