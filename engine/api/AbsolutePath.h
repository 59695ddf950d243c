#pragma once

#include <string>
#include <string_view>

namespace engine::api {

// `path` made absolute against the process's current directory. Absolute paths and the empty
// path come back unchanged; nothing is shortened and no length limit applies. When the current
// directory cannot be read the path is kept as given.
std::string MakeAbsolute(std::string_view path);

}  // namespace engine::api
