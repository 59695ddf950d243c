#include "engine/api/AbsolutePath.h"

#include <filesystem>
#include <system_error>

namespace imgconv {

std::string MakeAbsolute(std::string_view path) {
    if (path.empty() || path.front() == '/') {
        return std::string(path);
    }
    std::error_code error;
    std::filesystem::path base = std::filesystem::current_path(error);
    if (error) {
        return std::string(path);
    }
    std::string absolute = base.native();
    if (absolute.empty() || absolute.back() != '/') {
        absolute.push_back('/');
    }
    absolute.append(path);
    return absolute;
}

}  // namespace imgconv
