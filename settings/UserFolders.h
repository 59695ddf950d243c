#pragma once

#include <string>

namespace settings {

// The user's folders after the XDG base-directory rules. None ends with '/'.
std::string HomeFolder();     // $HOME, else the password database's entry
std::string ConfigHome();     // $XDG_CONFIG_HOME when absolute, else ~/.config
std::string DesktopFolder();  // XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop

// The XDG_DESKTOP_DIR entry of a user-dirs.dirs text with "$HOME" expanded; empty when the
// entry is missing, malformed, or names the home folder itself (a switched-off desktop).
std::string DesktopFromUserDirs(const std::string& text, const std::string& home);

}  // namespace settings
