#pragma once

#include <string>
#include <utility>

namespace engine::kit {

// Result of a kit operation: success, or failure with the kit's error text.
class Status {
public:
    Status() = default;
    static Status Ok() { return {}; }
    static Status Fail(std::string text) { return Status(std::move(text)); }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    explicit Status(std::string text) : error_(std::move(text)), failed_(true) {}
    std::string error_;
    bool failed_ = false;
};

}  // namespace engine::kit
