#pragma once

#include <string>
#include <vector>

#include "job/FormatMap.h"
#include "settings/ConvertSettings.h"

namespace job {

// Where a document's images go once its page count is known.
struct OutputPlan {
    std::string folder;                // ends with '/'
    bool merged = false;               // one multi-page TIFF instead of one file per page
    std::vector<std::string> outputs;  // the merged file, or one file per page in page order
};

OutputPlan PlanOutputs(const std::string& documentPath, const std::string& baseName, int pages,
                       const OutputFormat& format, const settings::ConvertSettings& settings,
                       const settings::OutputChoice& choice);

// True when every output exists as a regular file modified later than the document.
bool OutputsAreCurrent(const std::vector<std::string>& outputs, const std::string& documentPath);

// Creates the folder and its parents; false, with `why` set, when it is not a folder afterwards.
bool MakeOutputFolder(const std::string& folder, std::string* why);

}  // namespace job
