#pragma once

#include <string>

namespace render {

// Creates every folder along `path` up to its last '/': "a/b/" creates a and a/b, "a/b/file"
// the same two and no "file". Existing folders and failures are passed over silently.
void CreateFolders(const std::string& path);

// Sorts file names so that runs of digits compare by value: "p_999" before "p_1000".
bool NaturalLess(const std::string& a, const std::string& b);

// Doubles every '%' so that the text stands for itself in an output-file template.
std::string EscapePercent(const std::string& text);

}  // namespace render
