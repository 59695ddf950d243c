/*
 * Keeps one scratch folder in a function-local static, made on first use and shared by the helpers
 * here. Its destructor runs at a normal exit; Require ends the process with abort, which skips
 * static destructors, so after a broken property the folder and its files stay on disk.
 */
#include "fuzz/FuzzScratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "tests/support/ScratchDir.h"

namespace fuzzsupport {
namespace {

const testsupport::ScratchDir& Folder() {
    static const testsupport::ScratchDir folder;
    return folder;
}

}  // namespace

const std::string& ScratchFolder() {
    const std::string& path = Folder().Path();
    Require(!path.empty(), "no scratch folder");
    return path;
}

std::string ScratchFile(const std::string& name) {
    return ScratchFolder() + "/" + name;
}

void WriteScratchFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Require(out.good(), "cannot write a scratch file");
}

std::vector<std::string> ScratchEntries() {
    return Folder().List();
}

void EmptyScratchFolder() {
    // With an error code, failing to open the folder or to remove an entry does not throw; an
    // entry that cannot be removed is left.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzzsupport
