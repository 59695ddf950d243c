#include "settings/FileHelper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Paths.h"
#include "settings/UserFolders.h"

namespace settings {

std::string CFileHelper::MakeModuleFilePath(const std::string& name) const {
    const std::string folder = common::ProgramFolder();
    return folder.empty() ? std::string() : folder + name;
}

void CFileHelper::CreateFolderPath(const std::string& path) const {
    common::CreateFolders(path, 0777);
}

std::string CFileHelper::GetDefaultOutputRoot() const {
    const std::string desktop = DesktopFolder();
    const size_t slash = desktop.rfind('/');
    return slash == std::string::npos ? std::string("/") : desktop.substr(0, slash + 1);
}

// A folder or a device is not a readable document; the file is opened without blocking so a
// named pipe cannot hold the caller up.
int CFileHelper::IsFileReadable(const std::string& path) const {
    if (path.empty()) {
        return 0;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return 0;
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular ? 1 : 0;
}

// bytes / 1024 + 0.9, cut to an integer, is the whole kilobytes plus one when the remainder
// reaches 103 bytes (102.4 or more); computed in integers so that no size loses precision.
std::int64_t CFileHelper::GetFileSizeKB(const std::string& path) const {
    if (path.empty()) {
        return 0;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        return 0;
    }
    const std::int64_t bytes = info.st_size;
    return bytes / 1024 + (bytes % 1024 >= 103 ? 1 : 0);
}

}  // namespace settings
