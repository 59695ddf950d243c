/*
 * Works out the home, configuration and desktop folders from the environment, the password
 * database and user-dirs.dirs. The lookups build on each other: ConfigHome falls back on
 * HomeFolder, and DesktopFolder needs both, one to find user-dirs.dirs and one to expand it.
 * Nothing is cached, so a changed variable counts from the next call.
 */
#include "settings/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string_view>

#include "common/Paths.h"
#include "settings/TextFile.h"

namespace settings {
namespace {

std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // Unset, empty and relative values all come back as an empty string, which the callers take as
    // not given.
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return common::WithoutTrailingSlashes(value);
}

}  // namespace

std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) {
        return home;
    }
    const struct passwd* entry = ::getpwuid(::getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        return common::WithoutTrailingSlashes(entry->pw_dir);
    }
    return "/";
}

std::string ConfigHome() {
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (!config.empty()) {
        return config;
    }
    const std::string home = HomeFolder();
    // A root home is left out of the join, giving "/.config" rather than "//.config".
    return (home == "/" ? std::string() : home) + "/.config";
}

std::string DesktopFromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    std::string line;
    constexpr std::string_view kPrefix = "XDG_DESKTOP_DIR=\"";
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t");
        // The prefix includes the opening quote, so an unquoted value is passed over, as is a line
        // commented out with '#'.
        if (start == std::string::npos || line.compare(start, kPrefix.size(), kPrefix) != 0) {
            continue;
        }
        const size_t valueBegin = start + kPrefix.size();
        const size_t close = line.find('"', valueBegin);
        if (close == std::string::npos) {
            continue;
        }
        std::string value = line.substr(valueBegin, close - valueBegin);
        constexpr std::string_view kHome = "$HOME";
        // With home "/home/u", "$HOME/Desk" becomes "/home/u/Desk".
        if (value.compare(0, kHome.size(), kHome) == 0) {
            value = home + value.substr(kHome.size());
        }
        // A relative path does not end the search; a later line may still supply the folder.
        if (value.empty() || value[0] != '/') {
            continue;
        }
        value = common::WithoutTrailingSlashes(value);
        // Both sides are stripped, so "$HOME/" also counts as the home folder. This ends the
        // search, and DesktopFolder then uses its default.
        if (value == common::WithoutTrailingSlashes(home)) {
            return {};
        }
        return value;
    }
    return {};
}

std::string DesktopFolder() {
    const std::string home = HomeFolder();
    const FileText dirs = ReadWholeFile(ConfigHome() + "/user-dirs.dirs");
    if (dirs.state == FileText::State::Read) {
        std::string desktop = DesktopFromUserDirs(dirs.text, home);
        if (!desktop.empty()) {
            return desktop;
        }
    }
    return (home == "/" ? std::string() : home) + "/Desktop";
}

}  // namespace settings
