#pragma once

// Reading, writing and listing files in tests, without the code under test.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);

// Creates or replaces a file with `contents`; false when it cannot be written.
bool WriteFile(const std::string& path, std::string_view contents);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

bool IsFile(const std::string& path);    // a regular file, through symbolic links
bool IsFolder(const std::string& path);  // a folder, through symbolic links
bool Exists(const std::string& path);    // anything at all, a dangling symbolic link too

// The names in a folder (hidden ones included), sorted; empty when it cannot be read.
std::vector<std::string> ListFolder(const std::string& folder);

// Every regular file below a folder, as paths relative to it, sorted.
std::vector<std::string> ListTree(const std::string& folder);

}  // namespace testsupport
