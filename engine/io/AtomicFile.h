#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/kit/Status.h"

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

    // The system's error number for the first write through Stream() it refused (a full disk,
    // a file-size limit); 0 when none was.
    int WriteError() const;
    // `failed`, the failure of whatever wrote the contents, unless a refused write explains it:
    // then "Cannot write TARGET: " and the system's words.
    Status WriteFailure(Status failed) const;

private:
    struct Sink;  // the descriptor behind the stream, and its first write error

    std::string target_;
    std::string temp_;
    FILE* stream_ = nullptr;
    std::unique_ptr<Sink> sink_;
};

}  // namespace imgkit
