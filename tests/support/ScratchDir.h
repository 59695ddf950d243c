#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A fresh folder for one test (mkdtemp under $TMPDIR or /tmp), removed with its contents when
// the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return path_; }  // no trailing '/'
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Names of everything in the folder (or in `sub` below it), sorted; empty when absent.
    std::vector<std::string> List(const std::string& sub = {}) const;

private:
    std::string path_;
};

}  // namespace testsupport
