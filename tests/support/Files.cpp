/*
 * Reads, writes and lists files for tests, telling of a file that cannot be opened by an empty
 * result or false. The byte versions pass through the string versions, so both use the same
 * binary-mode path to the disk. The listing functions collect names first and sort them last,
 * because directory order is unspecified. No state is kept between calls.
 */
#include "tests/support/Files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::string content;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return content;
    }
    char buffer[65536];
    // fread returns 0 at the end and on an error alike, so a read that breaks off returns the part
    // before it.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        content.append(buffer, got);
    }
    return content;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    const std::string content = ReadFile(path);
    return {content.begin(), content.end()};
}

bool WriteFile(const std::string& path, std::string_view contents) {
    // Opening with "wb" empties an existing file at once. The explicit fclose reports buffered
    // data that could not be flushed; release() keeps the unique_ptr from closing the file twice.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    // An empty view may carry no pointer at all, which fwrite must not be given.
    return file &&
           (contents.empty() ||
            std::fwrite(contents.data(), 1, contents.size(), file.get()) == contents.size()) &&
           std::fclose(file.release()) == 0;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

bool IsFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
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
        // A failed type check, as on a dangling link, goes into its own variable, so the loop
        // condition sees only errors of the walk.
        std::error_code typeError;
        if (it->is_regular_file(typeError)) {
            names.push_back(fs::relative(it->path(), folder).string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
