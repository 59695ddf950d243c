/*
 * Creates a uniquely named folder and deletes it with its contents in the destructor. path_ ties
 * the methods together: it stays empty when creation fails, and the destructor then removes
 * nothing.
 */
#include "tests/support/ScratchDir.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace testsupport {

ScratchDir::ScratchDir() {
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root && *root ? root : "/tmp") + "/vellora-test-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the real
    // name only on success.
    if (mkdtemp(pattern.data())) {
        path_ = pattern;
    }
}

ScratchDir::~ScratchDir() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

std::vector<std::string> ScratchDir::List(const std::string& sub) const {
    std::vector<std::string> names;
    std::error_code error;
    const std::filesystem::path folder =
        sub.empty() ? std::filesystem::path(path_) : std::filesystem::path(path_) / sub;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
