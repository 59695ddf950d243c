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
    std::string numberedName;          // "B (2)" when numbered to keep clear of another document
    std::string folder;                // ends with '/'
    bool merged = false;               // one file for the document (a merged TIFF, a PDF)
    std::vector<int> pages;            // the chosen pages, in page order
    std::vector<std::string> outputs;  // the merged file, or one file per chosen page (as `pages`)
};

// The plan for the chosen `pages` of a document of `pageCount` pages. Without a file-name
// template (settings.nameTemplate empty) the names are the usual ones: "B.ext" for a one-page
// document, "B_001.ext" per page otherwise, "B.tif" merged. With one, each page's name is the
// template's (NameTemplate.h) below the document's output folder; a merged TIFF takes the name
// the template gives its first page. `attempt` 2, 3, ... numbers the names (NumberedBaseName):
// through {name} when the template has it, else at the end of each name.
OutputPlan PlanOutputs(const std::string& documentPath, const std::string& baseName, int pageCount,
                       const std::vector<int>& pages, const OutputFormat& format,
                       const settings::ConvertSettings& settings,
                       const settings::OutputChoice& choice, const std::string& subFolder = {},
                       int attempt = 1);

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
// outputs are claimed, and with "each document in its own folder" its folder as well. Whichever
// document comes first in the list keeps its name, so the names depend only on the list and the
// page counts, never on timing or the number of workers.
OutputPlan PlanDistinctOutputs(const std::string& documentPath, const std::string& baseName,
                               int pageCount, const std::vector<int>& pages,
                               const OutputFormat& format,
                               const settings::ConvertSettings& settings,
                               const settings::OutputChoice& choice, const std::string& subFolder,
                               RunOutputs& run);

// Applies the policy for outputs that exist before they are written: Replace changes nothing;
// Keep marks each existing output kept (its page is not converted); Rename moves each existing
// output to the first of "B_001 (2).png", "B_001 (3).png", ... (RenamedOutput) that neither
// exists nor is claimed in `run`, and claims it. Returns one flag per output: 1 for kept.
std::vector<char> ApplyIfExists(settings::IfExists policy, OutputPlan& plan, RunOutputs& run);

// "F/B_001 (n).ext" for "F/B_001.ext".
std::string RenamedOutput(const std::string& path, int n);

// True when every output exists as a regular file, not empty, modified later than the document.
bool OutputsAreCurrent(const std::vector<std::string>& outputs, const std::string& documentPath);

// Creates the folder and its parents; false, with `why` set, when it is not a folder afterwards.
bool MakeOutputFolder(const std::string& folder, std::string* why);

}  // namespace job
