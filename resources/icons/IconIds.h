#pragma once

#include <array>
#include <string>

namespace resources::icons {

// Icon resource ids of the program and the picture each one shows.
inline constexpr int kProgram = 128;    // the program icon
inline constexpr int kRemove = 130;     // a grey waste bin
inline constexpr int kAddFolder = 131;  // a yellow folder
inline constexpr int kSettings = 132;   // a screwdriver and a wrench
inline constexpr int kStart = 134;      // a green check mark
inline constexpr int kAddFiles = 135;   // a green plus sign
inline constexpr int kHelp = 137;       // a blue question mark in a circle
inline constexpr int kStop = 150;       // a red cross

inline constexpr std::array<int, 8> kAll = {kProgram, kRemove,   kAddFolder, kSettings,
                                            kStart,   kAddFiles, kHelp,      kStop};

// The Qt resource path of an icon, ":/icons/<id>.svg".
std::string IconResourcePath(int id);

}  // namespace resources::icons
