/*
 * Clears hidden files that unfinished writes left beside output images. RemovePartialOutput reads
 * the folder anew and deletes one image's temporary files without asking whether a writer holds
 * them, so that image's writer must be gone. AbandonedPartialOutputs works from a listing kept per
 * folder and leaves the decision on each match to common::RemoveIfAbandoned.
 */
#include "job/PartialOutput.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string_view>

#include "common/AtomicWrite.h"
#include "common/Paths.h"

namespace job {
namespace {

// The folder part of `outputPath` with its trailing '/', "./" for a bare name.
std::string FolderOf(const std::string& outputPath, std::string_view name) {
    return name.size() == outputPath.size()
               ? std::string("./")
               : outputPath.substr(0, outputPath.size() - name.size());
}

using Folder = std::unique_ptr<DIR, int (*)(DIR*)>;

}  // namespace

void RemovePartialOutput(const std::string& outputPath) {
    const std::string_view name = common::FileNameOf(outputPath);
    if (name.empty()) {
        return;
    }
    const std::string folder = FolderOf(outputPath, name);
    // A folder that cannot be opened ends the call quietly; the unique_ptr closes the handle on
    // the other ways out.
    const Folder dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string entryName = entry->d_name;
        if (!common::IsHiddenTempOf(entryName, name)) {
            continue;
        }
        const std::string path = folder + entryName;
        struct stat info {};
        // lstat looks at the entry itself, so a symbolic link or folder with a matching name
        // stays.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            ::unlink(path.c_str());
        }
    }
}

int AbandonedPartialOutputs::RemoveFor(const std::vector<std::string>& outputs) {
    int removed = 0;
    for (const std::string& output : outputs) {
        const std::string_view name = common::FileNameOf(output);
        if (name.empty()) {
            continue;
        }
        const std::string folder = FolderOf(output, name);
        // The entry is made before the folder is read, so one that cannot be opened is remembered
        // as empty and not tried again.
        auto [known, isNew] = hiddenNames_.try_emplace(folder);
        if (isNew) {
            if (const Folder dir(::opendir(folder.c_str()), ::closedir); dir) {
                while (const dirent* entry = ::readdir(dir.get())) {
                    if (entry->d_name[0] == '.') {
                        known->second.emplace_back(entry->d_name);
                    }
                }
            }
        }
        const std::string claim = common::ClaimFileName(name);
        // The folder's list holds hidden files of other outputs as well, so each name is matched
        // against this output before removal is tried.
        for (const std::string& hidden : known->second) {
            if ((common::IsHiddenTempOf(hidden, name) || hidden == claim) &&
                common::RemoveIfAbandoned(folder + hidden)) {
                ++removed;
            }
        }
    }
    return removed;
}

}  // namespace job
