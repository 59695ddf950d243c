#pragma once

#include <string>

#include "engine/imgconv.h"

namespace testsupport {

// One engine instance through the C API, destroyed with the object unless Destroy() came first.
// Header-only, so that only the tests that use the engine link it.
class Engine {
public:
    Engine() : handle_(ImgConv_Create()) {}
    ~Engine() { Destroy(); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    ImgConvHandle Handle() const { return handle_; }
    bool Ok() const { return handle_ > 0; }

    int Set(int code, int value) {
        return ImgConv_SetOption(handle_, code, nullptr, value, nullptr);
    }
    int SetText(int code, const char* text) {
        return ImgConv_SetOption(handle_, code, text, 0, nullptr);
    }
    int SetText(int code, const std::string& text) { return SetText(code, text.c_str()); }
    int Add(const std::string& path, int inputType = 1) {
        return ImgConv_AddFile(handle_, path.c_str(), inputType);
    }
    int Convert() { return ImgConv_Convert(handle_); }

    // ImgConv_Destroy's result; 0 once the instance is gone or when it was never made.
    int Destroy() {
        if (handle_ <= 0) {
            return 0;
        }
        const int result = ImgConv_Destroy(handle_);
        handle_ = 0;
        return result;
    }

private:
    ImgConvHandle handle_;
};

}  // namespace testsupport
