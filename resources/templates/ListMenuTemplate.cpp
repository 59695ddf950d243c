/*
 * Holds the file list's context menu as constant data: lines, one pop-up around them, and the menu
 * record that ListMenuTemplate returns.
 */
#include "resources/templates/ListMenuTemplate.h"

#include <array>

namespace resources::templates {
namespace {

// Lines follow the display order, not the id order (kCopyPath, 32780, precedes kConvertOnly,
// 32779). Each letter after "&" is used once, which a new line should respect.
constexpr std::array<MenuItem, 12> kListItems = {{
    {list_menu::kAddFiles, "Add &File(s)..."},
    {list_menu::kAddFolder, "Add F&older..."},
    {0, ""},
    {list_menu::kDeleteSelected, "&Delete Selected Items"},
    {list_menu::kClearAll, "&Clear All Items"},
    {0, ""},
    {list_menu::kViewOriginal, "&View Original File"},
    {list_menu::kOpenOutputFolder, "Open O&utput Folder"},
    {list_menu::kShowOutputs, "&Show Outputs"},
    {list_menu::kCopyPath, "Copy &Path"},
    {0, ""},
    {list_menu::kConvertOnly, "Convert Only &This"},
}};

constexpr std::array<MenuPopup, 1> kPopups = {{{"list", kListItems}}};

constexpr MenuTemplate kTemplate = {142, kPopups};

}  // namespace

const MenuTemplate& ListMenuTemplate() {
    return kTemplate;
}

}  // namespace resources::templates
