/*
 * Keeps a short list of folders as numbered profile keys. Reading, reordering and writing are
 * separate steps: RememberFolder touches no file, so its result lasts only once WriteRecentFolders
 * has stored it.
 */
#include "settings/RecentFolders.h"

#include <algorithm>

#include "settings/ProfileKeys.h"

namespace settings {
namespace {

std::string RecentKey(std::size_t index) {
    // Keys count from 1: index 0 gives the key ending in 1, index 7 the one ending in 8.
    return std::string(kKeyRecentOutputPrefix) + std::to_string(index + 1);
}

}  // namespace

std::vector<std::string> ReadRecentFolders(const ProfileStore& store) {
    std::vector<std::string> folders;
    for (std::size_t index = 0; index < kRecentFolderCount; ++index) {
        std::string folder = store.GetString(kSection, RecentKey(index), "");
        // The comparison is exact, so "/a" and "/a/" are two entries. Gaps close up: "/a", "",
        // "/a", "/b" read as "/a", "/b".
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

bool WriteRecentFolders(const ProfileStore& store, const std::vector<std::string>& folders) {
    bool written = true;
    for (std::size_t index = 0; index < kRecentFolderCount; ++index) {
        const std::string value = index < folders.size() ? folders[index] : std::string();
        // Keys that were never written stay absent rather than empty.
        if (value.empty() && store.GetString(kSection, RecentKey(index), "").empty()) {
            continue;
        }
        // The write stands left of && so that the remaining keys are still tried after one has
        // failed.
        written = store.WriteString(kSection, RecentKey(index), value) && written;
    }
    return written;
}

std::vector<std::string> RememberFolder(std::vector<std::string> folders,
                                        const std::string& folder) {
    if (folder.empty()) {
        return folders;
    }
    folders.erase(std::remove(folders.begin(), folders.end(), folder), folders.end());
    folders.insert(folders.begin(), folder);
    if (folders.size() > kRecentFolderCount) {
        folders.resize(kRecentFolderCount);
    }
    return folders;
}

}  // namespace settings
