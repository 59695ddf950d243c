#pragma once

#include "resources/templates/DialogTemplate.h"

namespace resources::templates {

// Command ids of the file list's context menu (menu 142).
namespace list_menu {
inline constexpr int kAddFiles = 32771;
inline constexpr int kAddFolder = 32772;
inline constexpr int kDeleteSelected = 32773;
inline constexpr int kClearAll = 32774;
inline constexpr int kViewOriginal = 32776;
inline constexpr int kOpenOutputFolder = 32777;
inline constexpr int kShowOutputs = 32778;
inline constexpr int kConvertOnly = 32779;
inline constexpr int kCopyPath = 32780;
}  // namespace list_menu

// Menu 142: one pop-up, "list", shown on a right click in the file list.
const MenuTemplate& ListMenuTemplate();

}  // namespace resources::templates
