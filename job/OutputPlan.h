#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "job/FormatMap.h"
#include "settings/ConvertSettings.h"

namespace job {

// Where a document's images go once its page count is known.
struct OutputPlan {
    std::string baseName;              // the name the outputs are made from
    std::string folder;                // ends with '/'
    bool merged = false;               // one multi-page TIFF instead of one file per page
    std::vector<std::string> outputs;  // the merged file, or one file per page in page order
};

OutputPlan PlanOutputs(const std::string& documentPath, const std::string& baseName, int pages,
                       const OutputFormat& format, const settings::ConvertSettings& settings,
                       const settings::OutputChoice& choice,
                       const std::string& subFolder = {});

// The files the documents of one run write, so that no document writes a file another one
// writes. Paths are compared as written after dropping repeated '/' and "./", and without
// regard to the case of ASCII letters: output folders on USB sticks and shared Windows folders
// do not tell "Report.png" from "report.png", so a run keeps them apart everywhere.
class RunOutputs {
public:
    // True when no output is claimed yet (the list itself may hold no two alike).
    bool AreFree(const std::vector<std::string>& outputs) const;
    void Claim(const std::vector<std::string>& outputs);

private:
    std::unordered_set<std::string> claimed_;
};

// The plan of a document of a run whose earlier documents have claimed their outputs in `run`:
// made from the document's base name, or, when any of its files is claimed already, from the
// first of "B (2)", "B (3)", ... (NumberedBaseName) whose files are all free. The plan's
// outputs are claimed, and with "each document in its own folder" its folder as well. Whichever document comes first in the list keeps its name, so the names
// depend only on the list and the page counts, never on timing or the number of workers.
OutputPlan PlanDistinctOutputs(const std::string& documentPath, const std::string& baseName,
                               int pages, const OutputFormat& format,
                               const settings::ConvertSettings& settings,
                               const settings::OutputChoice& choice, const std::string& subFolder,
                               RunOutputs& run);

// True when every output exists as a regular file modified later than the document.
bool OutputsAreCurrent(const std::vector<std::string>& outputs, const std::string& documentPath);

// Creates the folder and its parents; false, with `why` set, when it is not a folder afterwards.
bool MakeOutputFolder(const std::string& folder, std::string* why);

}  // namespace job
