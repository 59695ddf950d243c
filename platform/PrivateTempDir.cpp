#include "platform/PrivateTempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/Paths.h"

namespace platform {
namespace {

std::mutex& CurrentLock() {
    static std::mutex lock;
    return lock;
}

const PrivateTempDir*& Current() {
    static const PrivateTempDir* current = nullptr;
    return current;
}

std::string TempRoot() {
    const char* fromEnvironment = std::getenv("TMPDIR");
    std::string root = fromEnvironment && *fromEnvironment ? fromEnvironment : "/tmp";
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        root = "/tmp";
    }
    return common::WithoutTrailingSlashes(root);
}

}  // namespace

PrivateTempDir::PrivateTempDir() {
    const std::string pattern = TempRoot() + "/vellora-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) {  // mode 0700
        path_ = std::string(name.data()) + "/";
    }
    std::lock_guard<std::mutex> guard(CurrentLock());
    if (!Current() && !path_.empty()) {
        Current() = this;
    }
}

PrivateTempDir::~PrivateTempDir() {
    {
        std::lock_guard<std::mutex> guard(CurrentLock());
        if (Current() == this) {
            Current() = nullptr;
        }
    }
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

std::string PrivateTempDir::CurrentPath() {
    {
        std::lock_guard<std::mutex> guard(CurrentLock());
        if (Current()) {
            return Current()->Path();
        }
    }
    // No owner: one folder for the rest of the run, removed at exit.
    static const PrivateTempDir fallback;
    return fallback.Path();
}

}  // namespace platform
