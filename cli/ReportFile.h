#pragma once

#include <cstdio>
#include <string>

namespace cli {

// The --report destination: a file made empty when opened (each run writes the report of its
// own documents), its folders made first when missing, or standard output for "-". Closed with
// the object.
class ReportFile {
public:
    ReportFile() = default;
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // Empty when all is well, else the system's reason, naming the file or the folder.
    std::string Open(const std::string& name);
    std::FILE* Stream() const { return stream_; }
    bool IsStandardOutput() const { return stream_ == stdout; }

private:
    std::FILE* stream_ = nullptr;
};

}  // namespace cli
