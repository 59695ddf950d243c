/*
 * Creates and removes a scratch folder for tests and offers small helpers for reading, writing and
 * probing files.
 */
#include "tests/settings/TempFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace settings_test {

TempFolder::TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is used; otherwise /tmp. mkdtemp replaces the X characters in place,
    // so the string must be writable.
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/vellora-settings-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern + "/";
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling link still exists.
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace settings_test
