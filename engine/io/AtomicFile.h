#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "common/AtomicWrite.h"
#include "engine/kit/Status.h"

namespace engine::io {

// A file that appears at its path only when complete, as a stream for the encoders. Open()
// creates a hidden temporary file in the target's folder; Commit() flushes and syncs it and
// renames it over the target (by the one policy in common/AtomicWrite.h). Anything else
// (Abort(), or destruction without Commit()) removes the temporary file and leaves an existing
// file at the target untouched.
class AtomicFile {
public:
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    kit::Status Open();  // "rb+"-capable stream on the temporary file
    FILE* Stream() const { return stream_; }
    int Descriptor() const;  // -1 when not open
    const std::string& TargetPath() const { return target_; }
    const std::string& TempPath() const { return writer_.TempPath(); }
    bool IsOpen() const { return stream_ != nullptr; }

    kit::Status Commit();
    void Abort();

    // The system's error number for the first write through Stream() it refused (a full disk,
    // a file-size limit); 0 when none was.
    int WriteError() const;
    // `failed`, the failure of whatever wrote the contents, unless a refused write explains it:
    // then "Cannot write TARGET: " and the system's words.
    kit::Status WriteFailure(kit::Status failed) const;

private:
    struct Sink;  // the descriptor behind the stream, and its first write error

    std::string target_;
    common::AtomicWrite writer_;
    FILE* stream_ = nullptr;
    std::unique_ptr<Sink> sink_;
};

}  // namespace engine::io
