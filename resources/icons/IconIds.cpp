/*
 * Turns an icon id into its path: 128 gives ":/icons/128.svg".
 */
#include "resources/icons/IconIds.h"

namespace resources::icons {

std::string IconResourcePath(int id) {
    return ":/icons/" + std::to_string(id) + ".svg";
}

}  // namespace resources::icons
