#include "cli/DocumentList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/Paths.h"
#include "common/Text.h"

namespace cli {
namespace fs = std::filesystem;
namespace {

std::string Absolute(const std::string& path, const std::string& currentFolder) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    return common::WithTrailingSlash(currentFolder) + path;
}

}  // namespace

bool HasDocumentExtension(const std::string& name) {
    return common::EndsWithIgnoringCase(name, ".xps") ||
           common::EndsWithIgnoringCase(name, ".oxps");
}

DocumentList CollectDocuments(const std::vector<std::string>& paths,
                              const std::string& currentFolder) {
    DocumentList list;
    for (const std::string& given : paths) {
        const std::string path = Absolute(given, currentFolder);
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (fs::is_directory(status)) {
            std::vector<std::string> names;
            for (fs::directory_iterator it(path, error), end; !error && it != end;
                 it.increment(error)) {
                std::error_code typeError;
                const std::string name = it->path().filename().string();
                if (it->is_regular_file(typeError) && HasDocumentExtension(name)) {
                    names.push_back(name);
                }
            }
            if (error) {
                list.error = "cannot read the folder " + given + ": " + error.message();
                return list;
            }
            std::sort(names.begin(), names.end());
            for (const std::string& name : names) {
                list.paths.push_back(common::WithTrailingSlash(path) + name);
                list.shown.push_back(common::WithTrailingSlash(given) + name);
                list.keys.push_back(name);
            }
        } else if (fs::is_regular_file(status)) {
            if (!HasDocumentExtension(given)) {
                list.error = given + " is not an XPS document (.xps or .oxps)";
                return list;
            }
            list.paths.push_back(path);
            list.shown.push_back(given);
            list.keys.push_back(given);
        } else if (fs::exists(status)) {
            list.error = given + " is neither a document nor a folder";
            return list;
        } else {
            list.error = "no such file or folder: " + given;
            return list;
        }
    }
    return list;
}

}  // namespace cli
