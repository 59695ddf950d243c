/*
 * Ties an ImgConv instance to a scope: the constructor creates it, the setters and Add prepare it,
 * Convert runs it. Ok() should be asked first, since the other calls pass the handle on unchecked.
 */
#pragma once

#include <string>

#include "engine/imgconv.h"

namespace writertest {

// One engine instance through the C API, destroyed with the object unless destroyed before.
class EngineHandle {
public:
    EngineHandle() : handle_(ImgConv_Create()) {}
    ~EngineHandle() { Destroy(); }
    // A copy would destroy the same handle a second time.
    EngineHandle(const EngineHandle&) = delete;
    EngineHandle& operator=(const EngineHandle&) = delete;

    bool Ok() const { return handle_ > 0; }
    void Set(int code, int value) { ImgConv_SetOption(handle_, code, nullptr, value, nullptr); }
    void SetPath(int code, const std::string& path) {
        ImgConv_SetOption(handle_, code, path.c_str(), 0, nullptr);
    }
    void Add(const std::string& path) { ImgConv_AddFile(handle_, path.c_str(), 1); }
    int Convert() { return ImgConv_Convert(handle_); }
    void Destroy() {
        if (handle_ > 0) {
            ImgConv_Destroy(handle_);
            // Makes a second Destroy(), such as the destructor's, do nothing.
            handle_ = 0;
        }
    }

private:
    ImgConvHandle handle_;
};

}  // namespace writertest
