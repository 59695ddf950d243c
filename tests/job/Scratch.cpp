/*
 * Gives tests a private folder and small helpers to write, read and list files in it. The listings
 * are sorted, because directory iteration has no fixed order, and the lookups report a missing
 * path as false or empty instead of throwing.
 */
#include "tests/job/Scratch.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace jobtest {

Scratch::Scratch() {
    // A relative or empty TMPDIR is passed over for /tmp, so path_ is absolute.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/vellora-job-XXXXXX";
    // mkdtemp replaces the X's in place, so afterwards `pattern` holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern + "/";
}

Scratch::~Scratch() {
    // With an error code a failed removal is ignored rather than thrown out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool IsFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsDir(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened sets `error`, and the loop ends before its first step.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ListTree(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // Folders are entered but not listed, so an empty one leaves no trace. A file comes out
        // as, say, Broken/Broken_001.png.
        if (it->is_regular_file()) {
            names.push_back(fs::relative(it->path(), folder).string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace jobtest
