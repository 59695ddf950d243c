#include "cli/ReportFile.h"

#include <cerrno>
#include <cstring>

#include "common/Paths.h"

namespace cli {

ReportFile::~ReportFile() {
    if (stream_ != nullptr && stream_ != stdout) {
        std::fclose(stream_);
    }
}

std::string ReportFile::Open(const std::string& name) {
    if (name == "-") {
        stream_ = stdout;
        return {};
    }
    std::string level;
    if (const int failed = common::CreateFolders(name, 0777, &level); failed != 0) {
        return "cannot make the folder " + level + " for the report " + name + ": " +
               std::strerror(failed);
    }
    // "e": the descriptor is not handed to the worker processes.
    stream_ = std::fopen(name.c_str(), "we");
    if (stream_ == nullptr) {
        return "cannot write the report " + name + ": " + std::strerror(errno);
    }
    return {};
}

}  // namespace cli
