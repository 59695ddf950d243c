// The engine's C entry points. No exception leaves them: allocation failures become result
// codes. Each call on a handle leaves why it failed (or nothing) for ImgConv_GetLastError.
#include <new>
#include <string>
#include <type_traits>

#include "engine/api/Converter.h"
#include "engine/api/Options.h"
#include "engine/api/Run.h"
#include "engine/imgconv.h"
#include "engine/tiff/MergedTiff.h"

namespace {

constexpr int kRefused = 0;
constexpr int kDone = 1;
constexpr int kFailed = -1;

engine::api::CImgConverter* FromHandle(ImgConvHandle handle) {
    if (handle <= 0) {
        return nullptr;
    }
    return reinterpret_cast<engine::api::CImgConverter*>(handle);
}

constexpr const char* kOutOfMemory = "out of memory";

// Keeps `text` as the handle's last error. When memory runs out even for that, the short
// fallback fits in the string's own storage.
void Fail(engine::api::CImgConverter& converter, const std::string& text) {
    try {
        converter.lastError = text.empty() ? std::string("the conversion failed") : text;
    } catch (...) {
        converter.lastError = kOutOfMemory;
    }
}

static_assert(int(ICP_BGR24) == int(engine::codecs::kPixelsBgr24) &&
              int(ICP_RGB24) == int(engine::codecs::kPixelsRgb24) &&
              int(ICP_GRAY8) == int(engine::codecs::kPixelsGray8));
static_assert(std::is_same_v<ImgConvRowSource, engine::codecs::RowSource>);

// Runs one call on a handle: clears the handle's last error, keeps the problem the call returns
// (empty when it succeeded) and turns an exception into a failure with its reason.
template <class Call>
int Guarded(ImgConvHandle h, Call&& call) {
    engine::api::CImgConverter* converter = FromHandle(h);
    if (converter == nullptr) {
        return kRefused;
    }
    converter->lastError.clear();
    try {
        const std::string problem = call(*converter);
        if (!problem.empty()) {
            Fail(*converter, problem);
            return kFailed;
        }
        return kDone;
    } catch (const std::bad_alloc&) {
        Fail(*converter, kOutOfMemory);
        return kFailed;
    } catch (...) {
        Fail(*converter, "the conversion failed");
        return kFailed;
    }
}

int AddPixelInput(ImgConvHandle h, const engine::codecs::PixelInput& input, int xDpi, int yDpi) {
    return Guarded(h, [&](engine::api::CImgConverter& converter) {
        return engine::api::AddPixels(converter, input, xDpi, yDpi);
    });
}

}  // namespace

extern "C" {

ImgConvHandle ImgConv_Create(void) {
    try {
        return reinterpret_cast<ImgConvHandle>(new engine::api::CImgConverter());
    } catch (...) {
        return 0;
    }
}

int ImgConv_AddFile(ImgConvHandle h, const char* path, int inputType) {
    return Guarded(h, [&](engine::api::CImgConverter& converter) {
        engine::api::AddInput(converter, path, inputType);
        return std::string();
    });
}

int ImgConv_AddImage(ImgConvHandle h, const void* pixels, int width, int height, ptrdiff_t stride,
                     int pixelType, int xDpi, int yDpi) {
    engine::codecs::PixelInput input;
    input.width = width;
    input.height = height;
    input.pixelType = pixelType;
    input.memory = static_cast<const uint8_t*>(pixels);
    input.stride = stride;
    return AddPixelInput(h, input, xDpi, yDpi);
}

int ImgConv_AddImageRows(ImgConvHandle h, int width, int height, int pixelType, int xDpi,
                         int yDpi, ImgConvRowSource source, void* context) {
    engine::codecs::PixelInput input;
    input.width = width;
    input.height = height;
    input.pixelType = pixelType;
    input.source = source;
    input.context = context;
    return AddPixelInput(h, input, xDpi, yDpi);
}

int ImgConv_SetOption(ImgConvHandle h, int code, const char* text, int value, void* /*reserved*/) {
    return Guarded(h, [&](engine::api::CImgConverter& converter) {
        return engine::api::ApplyOption(converter, code, text, value);
    });
}

int ImgConv_Convert(ImgConvHandle h) {
    return Guarded(h, [](engine::api::CImgConverter& converter) {
        const engine::kit::Status status = engine::api::RunConversion(converter);
        if (status) {
            return std::string();
        }
        return status.error().empty() ? std::string("the conversion failed") : status.error();
    });
}

const char* ImgConv_GetLastError(ImgConvHandle h) {
    engine::api::CImgConverter* converter = FromHandle(h);
    return converter == nullptr ? nullptr : converter->lastError.c_str();
}

// The merged TIFF is put in place here, after the last run reported its pages written: a
// failure at this point is the caller's only sign that the file did not appear.
int ImgConv_Destroy(ImgConvHandle h) {
    engine::api::CImgConverter* converter = FromHandle(h);
    if (converter == nullptr) {
        return kRefused;
    }
    bool completed = true;
    try {
        converter->tiffImage.Clear();
        if (converter->mergedFile) {
            completed = converter->mergedFile->Close().ok();
        }
    } catch (...) {
        completed = false;
    }
    delete converter;
    return completed ? kDone : kFailed;
}

int ImgConv_ClearFiles(ImgConvHandle h) {
    engine::api::CImgConverter* converter = FromHandle(h);
    if (converter == nullptr) {
        return kRefused;
    }
    converter->inputs.clear();
    converter->lastError.clear();
    return kDone;
}

int ImgConv_EndMergedFile(ImgConvHandle h, int keep) {
    engine::api::CImgConverter* converter = FromHandle(h);
    if (converter == nullptr) {
        return kRefused;
    }
    if (!converter->mergedFile) {
        return kDone;
    }
    converter->lastError.clear();
    std::unique_ptr<engine::tiff::MergedTiff> merged = std::move(converter->mergedFile);
    if (keep == 0) {
        merged->Discard();
        return kDone;
    }
    const engine::kit::Status closed = merged->Close();
    if (!closed) {
        Fail(*converter, closed.error());
        return kFailed;
    }
    return kDone;
}

}  // extern "C"
