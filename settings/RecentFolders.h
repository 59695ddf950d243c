#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "settings/ProfileStore.h"

namespace settings {

// How many output folders the window offers again.
inline constexpr std::size_t kRecentFolderCount = 8;

// The output folders typed or chosen lately, newest first, from the keys "RecentOutput1" to
// "RecentOutput8"; absent and empty keys are left out.
std::vector<std::string> ReadRecentFolders(const ProfileStore& store);

// Writes the list into those keys, newest first; the keys past its end are emptied. False when
// any write failed.
bool WriteRecentFolders(const ProfileStore& store, const std::vector<std::string>& folders);

// The list with `folder` put first: an equal entry further down goes, and only the newest
// kRecentFolderCount stay.
std::vector<std::string> RememberFolder(std::vector<std::string> folders,
                                        const std::string& folder);

}  // namespace settings
