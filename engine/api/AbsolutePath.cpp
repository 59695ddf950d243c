/*
 * Puts the current directory in front of a relative path, as plain text: "../a.png" in "/home/u"
 * gives "/home/u/../a.png".
 */
#include "engine/api/AbsolutePath.h"

#include <filesystem>
#include <system_error>

#include "common/Paths.h"

namespace engine::api {

std::string MakeAbsolute(std::string_view path) {
    if (path.empty() || path.front() == '/') {
        return std::string(path);
    }
    std::error_code error;
    // The error_code form reports a failure without throwing.
    std::filesystem::path base = std::filesystem::current_path(error);
    if (error) {
        return std::string(path);
    }
    return common::WithTrailingSlash(base.native()).append(path);
}

}  // namespace engine::api
