#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "job/FormatMap.h"
#include "settings/ConvertSettings.h"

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

// Why `report` cannot be the report of a run of `documents` (absolute paths, with their
// sub-folders below the output folder): it is one of the documents (by device and inode, or by
// folder and name), or it has the name an output of one of them gets (its one-page image
// "B.ext", a page's "B_NNN.ext", its merged file) in that output's folder. Empty when it can
// be. The report is opened (made empty) before anything is converted, so this is asked first.
// Outputs a file-name template names are not foreseen here: the run keeps them off the report
// by numbering them (job::RunOutputs::KeepIntact).
std::string ReportClash(const std::string& report, const std::vector<std::string>& documents,
                        const std::vector<std::string>& subFolders, const job::OutputFormat& format,
                        const settings::ConvertSettings& settings,
                        const settings::OutputChoice& choice);

}  // namespace cli
