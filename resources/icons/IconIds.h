#pragma once

#include <string>

namespace resources::icons {

// The Qt resource path of an icon, ":/icons/<id>.svg"; the ids are common::words::icon.
std::string IconResourcePath(int id);

}  // namespace resources::icons
