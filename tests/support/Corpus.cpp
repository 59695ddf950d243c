// Locates the public sample documents that sit beside a checkout.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tests/support/TestDocuments.h"

namespace testsupport {

std::string XpsCorpusDir() {
    std::string dir;
    if (const char* fromEnvironment = std::getenv("VELLORA_XPS_CORPUS");
        fromEnvironment && *fromEnvironment) {
        dir = fromEnvironment;
    } else {
#ifdef VELLORA_XPS_CORPUS_DIR
        dir = VELLORA_XPS_CORPUS_DIR;
#endif
    }
    std::error_code error;
    if (dir.empty() || !std::filesystem::is_directory(dir, error)) {
        return {};
    }
    return dir;
}

std::vector<std::string> XpsCorpusFiles(const std::string& sub) {
    std::vector<std::string> files;
    const std::string root = XpsCorpusDir();
    if (root.empty()) {
        return files;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator it(std::filesystem::path(root) / sub, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && it->path().extension() == ".xps") {
            files.push_back(it->path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string FindingsFile(const std::string& name) {
    const std::string root = XpsCorpusDir();
    if (root.empty()) {
        return {};
    }
    const std::filesystem::path file = std::filesystem::path(root) / ".." / "findings" / name;
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) ? file.lexically_normal().string()
                                                         : std::string();
}

}  // namespace testsupport
