#pragma once

#include <string>
#include <vector>

namespace jobtest {

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& path() const { return path_; }  // ends with '/'
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
bool IsFile(const std::string& path);
bool IsDir(const std::string& path);
// Names of the entries of a folder, sorted; empty when it does not exist.
std::vector<std::string> ListFolder(const std::string& folder);
// Every regular file below a folder, as paths relative to it, sorted.
std::vector<std::string> ListTree(const std::string& folder);

}  // namespace jobtest
