// The engine's C entry points. No exception leaves them: allocation failures become result
// codes.
#include <new>

#include "api/Converter.h"
#include "api/Options.h"
#include "api/Run.h"
#include "imgconv.h"

namespace {

constexpr int kRefused = 0;
constexpr int kDone = 1;
constexpr int kFailed = -1;

imgconv::CImgConverter* FromHandle(ImgConvHandle handle) {
    if (handle <= 0) {
        return nullptr;
    }
    return reinterpret_cast<imgconv::CImgConverter*>(handle);
}

}  // namespace

extern "C" {

ImgConvHandle ImgConv_Create(void) {
    try {
        return reinterpret_cast<ImgConvHandle>(new imgconv::CImgConverter());
    } catch (...) {
        return 0;
    }
}

int ImgConv_AddFile(ImgConvHandle h, const char* path, int inputType) {
    imgconv::CImgConverter* converter = FromHandle(h);
    if (converter == nullptr) {
        return kRefused;
    }
    try {
        imgconv::AddInput(*converter, path, inputType);
        return kDone;
    } catch (...) {
        return kFailed;
    }
}

int ImgConv_SetOption(ImgConvHandle h, int code, const char* text, int value, void* /*reserved*/) {
    imgconv::CImgConverter* converter = FromHandle(h);
    if (converter == nullptr) {
        return kRefused;
    }
    try {
        imgconv::ApplyOption(*converter, code, text, value);
        return kDone;
    } catch (...) {
        return kFailed;
    }
}

int ImgConv_Convert(ImgConvHandle h) {
    imgconv::CImgConverter* converter = FromHandle(h);
    if (converter == nullptr) {
        return kRefused;
    }
    try {
        return imgconv::RunConversion(*converter) ? kDone : kFailed;
    } catch (...) {
        return kFailed;
    }
}

int ImgConv_Destroy(ImgConvHandle h) {
    imgconv::CImgConverter* converter = FromHandle(h);
    if (converter == nullptr) {
        return kRefused;
    }
    delete converter;
    return kDone;
}

}  // extern "C"
