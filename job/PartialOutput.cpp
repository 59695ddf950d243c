#include "job/PartialOutput.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "common/AtomicWrite.h"
#include "common/Paths.h"

namespace job {

void RemovePartialOutput(const std::string& outputPath) {
    const std::string_view name = common::FileNameOf(outputPath);
    if (name.empty()) {
        return;
    }
    const std::string folder = name.size() == outputPath.size()
                                   ? std::string("./")
                                   : outputPath.substr(0, outputPath.size() - name.size());
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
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
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            ::unlink(path.c_str());
        }
    }
}

}  // namespace job
