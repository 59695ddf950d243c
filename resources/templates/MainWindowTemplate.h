#pragma once

#include "resources/templates/DialogTemplate.h"

namespace resources::templates {

// Control ids of the main window (dialog 102).
namespace main_window {
inline constexpr int kFileList = 1001;
inline constexpr int kStartStop = 1002;
inline constexpr int kFormat = 1003;
inline constexpr int kAddFiles = 1007;
inline constexpr int kAddFolder = 1008;
inline constexpr int kRemove = 1009;
inline constexpr int kSettings = 1010;
inline constexpr int kProgress = 1011;
inline constexpr int kOutputFolder = 1012;
inline constexpr int kBrowse = 1013;
inline constexpr int kExplore = 1014;
inline constexpr int kHelp = 1016;
inline constexpr int kPresetList = 1020;
inline constexpr int kSavePreset = 1021;
inline constexpr int kRenamePreset = 1022;
inline constexpr int kDeletePreset = 1023;
inline constexpr int kFilesCount = 1047;
inline constexpr int kSelectedCount = 1048;
inline constexpr int kOutputMode = 1058;
}  // namespace main_window

// The main window: 402 x 259 dialog units, controls in tab order.
const DialogTemplate& MainWindowTemplate();

}  // namespace resources::templates
