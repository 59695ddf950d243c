#pragma once

#include <string>

namespace platform {

// A shared library loaded at run time, unloaded again by Unload or the destructor.
//
// Entry points can be looked up by name, or by ordinal number through a table the library
// exports: `<prefix>_ordinals`, an array of addresses where ordinal k sits at index k - 1, and
// `<prefix>_ordinal_count`, its length. The prefix is the library's file name without folder,
// a leading "lib" and everything from the first dot ("libpagerip.so" -> "pagerip"), unless one
// is given.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // `file` is a path (anything with a '/') or a bare name looked up on the library path;
    // an empty prefix takes the one from the file's name. Replaces a library loaded before.
    // False, with `error` set as the system's loader puts it, when loading fails.
    bool Load(const std::string& file, std::string ordinalPrefix, std::string* error);
    void Unload();
    bool IsLoaded() const { return handle_ != nullptr; }

    // Null when absent (then `error`, when given, says why) or out of the table's range.
    void* Symbol(const char* name, std::string* error = nullptr) const;
    void* Ordinal(int number, std::string* error = nullptr) const;

private:
    void* handle_ = nullptr;
    std::string ordinalPrefix_;
};

}  // namespace platform
