#include <openjpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/codecs/Encoders.h"
#include "engine/codecs/OpjFileStream.h"
#include "engine/codecs/PixelRows.h"
#include "engine/kit/ZeroedBuffer.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

constexpr int kMaxThreads = 4;

// First error OpenJPEG reported; a plain buffer, as it is filled inside the library.
struct ErrorText {
    char text[256] = {};
};

void OnError(const char* message, void* user) {
    auto* error = static_cast<ErrorText*>(user);
    if (error->text[0] == '\0' && message != nullptr) {
        std::snprintf(error->text, sizeof error->text, "%s", message);
        for (size_t n = std::strlen(error->text); n > 0 && error->text[n - 1] == '\n'; --n) {
            error->text[n - 1] = '\0';
        }
    }
}

void OnQuiet(const char*, void*) {}

// Gray-palette pictures become one gray component, everything else three sRGB components.
bool IsGray(const Image& image) {
    return image.IsPalette() && rows::HasGrayPalette(image);
}

void FillComponents(const Image& image, opj_image_t& target) {
    const size_t width = size_t(image.Width());
    const bool gray = target.numcomps == 1;
    std::vector<uint8_t> buffer;
    if (image.IsPalette()) {
        buffer.resize(width * (gray ? 1 : 3));
    }
    for (int t = 0; t < image.Height(); ++t) {
        const int storedRow = image.Height() - 1 - t;
        const uint8_t* row = image.Row(storedRow);
        if (image.IsPalette()) {
            if (gray) {
                rows::PaletteRowToGray(image, storedRow, buffer.data());
            } else {
                rows::PaletteRowToBgr(image, storedRow, buffer.data());
            }
            row = buffer.data();
        }
        const size_t offset = size_t(t) * width;
        if (gray) {
            std::copy_n(row, width, target.comps[0].data + offset);
            continue;
        }
        OPJ_INT32* red = target.comps[0].data + offset;
        OPJ_INT32* green = target.comps[1].data + offset;
        OPJ_INT32* blue = target.comps[2].data + offset;
        for (size_t x = 0; x < width; ++x) {
            blue[x] = row[x * 3];
            green[x] = row[x * 3 + 1];
            red[x] = row[x * 3 + 2];
        }
    }
}

opj_image_t* MakeSourceImage(const Image& image) {
    const bool gray = IsGray(image);
    const OPJ_UINT32 count = gray ? 1 : 3;
    opj_image_cmptparm_t params[3];
    std::memset(params, 0, sizeof params);
    for (OPJ_UINT32 c = 0; c < count; ++c) {
        params[c].dx = 1;
        params[c].dy = 1;
        params[c].w = static_cast<OPJ_UINT32>(image.Width());
        params[c].h = static_cast<OPJ_UINT32>(image.Height());
        params[c].prec = 8;
        params[c].sgnd = 0;
    }
    // The sample planes are allocated here rather than by opj_image_create, which zero-fills
    // them: every sample is written below anyway, and the planes can take huge pages first.
    opj_image_t* target =
        opj_image_tile_create(count, params, gray ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (target == nullptr) {
        return nullptr;
    }
    const size_t planeBytes = size_t(image.Width()) * size_t(image.Height()) * sizeof(OPJ_INT32);
    for (OPJ_UINT32 c = 0; c < count; ++c) {
        target->comps[c].data = static_cast<OPJ_INT32*>(opj_image_data_alloc(planeBytes));
        if (target->comps[c].data == nullptr) {
            opj_image_destroy(target);
            return nullptr;
        }
        kit::PrepareToFill(target->comps[c].data, planeBytes);
    }
    target->x0 = 0;
    target->y0 = 0;
    target->x1 = static_cast<OPJ_UINT32>(image.Width());
    target->y1 = static_cast<OPJ_UINT32>(image.Height());
    FillComponents(image, *target);
    return target;
}

// The quality byte as a rate: the code stream may take at most quality / 100 of the raw size.
// A quality of 0 would allow no bytes at all and is taken as 1.
opj_cparameters_t MakeParameters(const Image& image, bool gray) {
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    const int quality = std::max(int(image.JpegQuality()), 1);
    const double rate = quality * 0.01;
    parameters.tcp_numlayers = 1;
    parameters.cp_disto_alloc = 1;
    if (rate < 1.0) {
        parameters.tcp_rates[0] = static_cast<float>(1.0 / rate);
        parameters.irreversible = 1;
    } else {
        parameters.tcp_rates[0] = 0;  // lossless
        parameters.irreversible = 0;
    }
    parameters.tcp_mct = gray ? 0 : 1;
    // Every resolution level needs at least one pixel on the shorter side.
    const int shorter = std::min(image.Width(), image.Height());
    while (parameters.numresolution > 1 && (shorter >> (parameters.numresolution - 1)) == 0) {
        --parameters.numresolution;
    }
    return parameters;
}

bool Compress(opj_codec_t* codec, opj_image_t* source, opj_stream_t* stream) {
    return opj_start_compress(codec, source, stream) != 0 && opj_encode(codec, stream) != 0 &&
           opj_end_compress(codec, stream) != 0;
}

Status EncodeJpeg2000(const Image& image, FILE* out, OPJ_CODEC_FORMAT format, const char* name) {
    const std::string prefix = std::string(name) + ": ";
    if (!image.IsValid()) {
        return Status::Fail(prefix + "the image is empty");
    }
    opj_image_t* source = MakeSourceImage(image);
    if (source == nullptr) {
        return Status::Fail(prefix + "out of memory");
    }
    opj_cparameters_t parameters = MakeParameters(image, source->numcomps == 1);
    ErrorText error;
    opj_codec_t* codec = opj_create_compress(format);
    opj_stream_t* stream = opj::CreateFileWriteStream(out);
    bool written = false;
    if (codec != nullptr && stream != nullptr) {
        opj_set_error_handler(codec, OnError, &error);
        opj_set_warning_handler(codec, OnQuiet, nullptr);
        opj_set_info_handler(codec, OnQuiet, nullptr);
        if (opj_setup_encoder(codec, &parameters, source) != 0) {
            const int threads =
                std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxThreads);
            opj_codec_set_threads(codec, threads);
            written = Compress(codec, source, stream);
        }
    }
    if (stream != nullptr) {
        opj_stream_destroy(stream);
    }
    if (codec != nullptr) {
        opj_destroy_codec(codec);
    }
    opj_image_destroy(source);
    if (!written) {
        return Status::Fail(prefix +
                            (error.text[0] != '\0' ? error.text : "cannot encode the image"));
    }
    if (std::ferror(out) != 0) {
        return Status::Fail(prefix + "cannot write the file");
    }
    return Status::Ok();
}

}  // namespace

Status EncodeJp2(const Image& image, FILE* out) {
    return EncodeJpeg2000(image, out, OPJ_CODEC_JP2, "JP2");
}

Status EncodeJpc(const Image& image, FILE* out) {
    return EncodeJpeg2000(image, out, OPJ_CODEC_J2K, "JPC");
}

}  // namespace engine::codecs
