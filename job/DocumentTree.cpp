#include "job/DocumentTree.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "common/Paths.h"
#include "common/Text.h"

namespace job {
namespace fs = std::filesystem;
namespace {

// A folder as the system knows it, whatever the path that reached it.
using FolderId = std::pair<dev_t, ino_t>;

void ScanFolder(const std::string& folder, const std::string& relative, bool recursive,
                std::set<FolderId>& visited, FolderDocuments& found) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && !visited.insert({info.st_dev, info.st_ino}).second) {
        return;
    }
    std::error_code error;
    std::vector<std::string> folders;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(typeError)) {
            if (HasDocumentExtension(name)) {
                found.documents.push_back(relative + name);
            }
        } else if (recursive && name.front() != '.' && it->is_directory(typeError)) {
            folders.push_back(name);
        }
    }
    if (error) {
        found.unreadable.emplace_back(relative, error.message());
        return;
    }
    std::sort(folders.begin(), folders.end());
    for (const std::string& name : folders) {
        ScanFolder(common::WithTrailingSlash(folder) + name, relative + name + "/", recursive,
                   visited, found);
    }
}

}  // namespace

bool HasDocumentExtension(const std::string& name) {
    return common::EndsWithIgnoringCase(name, ".xps") ||
           common::EndsWithIgnoringCase(name, ".oxps");
}

FolderDocuments FindFolderDocuments(const std::string& folder, bool recursive) {
    FolderDocuments found;
    std::set<FolderId> visited;
    ScanFolder(folder, {}, recursive, visited, found);
    std::sort(found.documents.begin(), found.documents.end());
    return found;
}

std::string FolderOfRelativePath(const std::string& relative) {
    const size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash + 1);
}

std::string SameDocumentKey(const std::string& path) {
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    return error ? fs::path(path).lexically_normal().string() : resolved.string();
}

}  // namespace job
