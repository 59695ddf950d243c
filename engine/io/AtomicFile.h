#pragma once

#include <cstdio>
#include <string>

#include "kit/Status.h"

namespace imgkit {

// A file that appears at its path only when complete. Open() creates a hidden temporary file
// in the target's folder; Commit() flushes, closes and renames it over the target. Anything
// else (Abort(), or destruction without Commit()) removes the temporary file and leaves an
// existing file at the target untouched.
class AtomicFile {
public:
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    Status Open();  // "rb+"-capable stream on the temporary file
    FILE* Stream() const { return stream_; }
    int Descriptor() const;  // -1 when not open
    const std::string& TargetPath() const { return target_; }
    const std::string& TempPath() const { return temp_; }
    bool IsOpen() const { return stream_ != nullptr; }

    Status Commit();
    void Abort();

private:
    std::string target_;
    std::string temp_;
    FILE* stream_ = nullptr;
};

}  // namespace imgkit
