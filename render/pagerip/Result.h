#pragma once

#include <string>
#include <utility>

#include "render/pagerip/pagerip.h"

namespace render::pagerip {

// What a step of the renderer came to: PAGERIP_OK, or a negative PageRipCode with one line on
// what failed ("page 3 could not be rendered: ...", "cannot write PATH: ..."). The entry points
// hand the code to their caller and keep the line for PageRip_GetLastError.
class Result {
public:
    Result() = default;
    static Result Ok() { return {}; }
    static Result Fail(int code, std::string text) { return Result(code, std::move(text)); }

    bool ok() const { return code_ == PAGERIP_OK; }
    explicit operator bool() const { return ok(); }
    int code() const { return code_; }
    const std::string& error() const { return error_; }

private:
    Result(int code, std::string text) : code_(code), error_(std::move(text)) {}
    int code_ = PAGERIP_OK;
    std::string error_;
};

}  // namespace render::pagerip
