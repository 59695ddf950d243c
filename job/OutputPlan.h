#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/AtomicWrite.h"
#include "job/FormatMap.h"
#include "settings/ConvertSettings.h"

namespace job {

// Where a document's images go once its page count is known.
struct OutputPlan {
    std::string baseName;      // the name the outputs are made from
    std::string numberedName;  // "B (2)" when numbered to keep clear of another document
    // Why the numbered name when it keeps clear of a file the run must not replace ("x.pdf is
    // a document of this run"); empty when it keeps clear of another document's outputs only.
    std::string numberedBecause;
    std::string root;                  // the folder the user gave, below which all is made
    std::string folder;                // ends with '/'
    bool merged = false;               // one file for the document (a merged TIFF, a PDF)
    std::vector<int> pages;            // the chosen pages, in page order
    std::vector<std::string> outputs;  // the merged file, or one file per chosen page (as `pages`)
    // By output (as `outputs`), or empty: the names this process has taken in their folders
    // (common::NameClaim) because it picked them among others, so that no other process picks
    // them while this run writes them. Released once the outputs are in place.
    std::vector<common::NameClaim> claims;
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
// writes, nor a file the run must leave as it is (its documents, its report). Output paths are
// compared as written after dropping repeated '/' and "./", and without regard to the case of
// ASCII letters: output folders on USB sticks and shared Windows folders do not tell
// "Report.png" from "report.png", so a run keeps them apart everywhere. Files kept intact are
// compared by device and inode, so no other spelling of their path (a link, "../", a
// different case on a file system that ignores it) reaches them; one that does not exist yet
// as SameFile compares it.
class RunOutputs {
public:
    // True when no output is claimed yet and none is a file kept intact (the list itself may
    // hold no two alike).
    bool AreFree(const std::vector<std::string>& outputs) const;
    void Claim(const std::vector<std::string>& outputs);

    // No output may be `path`; `why` says what it is ("x.xps is a document of this run").
    void KeepIntact(const std::string& path, std::string why);
    // The `why` of the first output that is a file kept intact; empty when none is.
    std::string IntactFileAmong(const std::vector<std::string>& outputs) const;

private:
    std::unordered_set<std::string> claimed_;
    // By the file's device, inode and (for one still to be made) its path below them.
    std::unordered_map<std::string, std::string> intact_;
};

// Whether `a` and `b` lead to one file: by device and inode when they exist, else by the
// device and inode of the nearest folder above that exists and the names below it; false when
// that cannot be told.
bool SameFile(const std::string& a, const std::string& b);

// The plan of a document of a run whose earlier documents have claimed their outputs in `run`:
// made from the document's base name, or, when any of its files is claimed already or is a
// file kept intact, from the first of "B (2)", "B (3)", ... (NumberedBaseName) whose files are
// all free and none held by another process (a numbered name is taken in its folder,
// common::NameClaim, so that two runs writing to one folder never both pick it). The plan's
// outputs are claimed, and with "each document in its own folder" its folder as well. Whichever
// document comes first in the list keeps its name, so within one folder that no other process
// writes to the names depend only on the list and the page counts, never on timing or the
// number of workers.
OutputPlan PlanDistinctOutputs(const std::string& documentPath, const std::string& baseName,
                               int pageCount, const std::vector<int>& pages,
                               const OutputFormat& format,
                               const settings::ConvertSettings& settings,
                               const settings::OutputChoice& choice, const std::string& subFolder,
                               RunOutputs& run);

// Applies the policy for outputs that exist before they are written: Replace changes nothing;
// Keep marks each existing output kept (its page is not converted); Rename takes each output's
// own name when it does not exist, else the first of "B_001 (2).png", "B_001 (3).png", ...
// (RenamedOutput) that neither exists nor is claimed in `run`; each name it takes is taken in
// its folder as well (common::NameClaim with the name free), so that a name another process
// picked at the same time is passed over as if it existed. Returns one flag per output: 1 for
// kept.
std::vector<char> ApplyIfExists(settings::IfExists policy, OutputPlan& plan, RunOutputs& run);

// "F/B_001 (n).ext" for "F/B_001.ext".
std::string RenamedOutput(const std::string& path, int n);

// True when every output exists as a regular file, not empty, modified later than the document.
bool OutputsAreCurrent(const std::vector<std::string>& outputs, const std::string& documentPath);

// Creates the folder and its parents; false, with `why` set, when it is not a folder afterwards.
bool MakeOutputFolder(const std::string& folder, std::string* why);

// Creates `folder`, which lies below `root` (the folder the user gave, made as
// MakeOutputFolder makes it), level by level from `root` (common::CreateFoldersBelow), so
// that nothing named after a document leads out of it.
bool MakeOutputFolderBelow(const std::string& root, const std::string& folder, std::string* why);

// The two documents of `documents` that would write files of one name in one folder when
// flattened there, the first in `mine` and the second not (another shard of the list takes
// it), as "A and B": such a clash is numbered within one process but cannot be told apart
// between processes without one of them renaming the other's files. Empty when there is none.
// Names are compared as RunOutputs compares them, by the folder and the base name (or the
// template's name for page 1), whatever the page counts turn out to be.
std::string ClashAcrossShards(const std::vector<std::string>& documents,
                              const std::vector<std::string>& subFolders,
                              const std::vector<char>& mine,
                              const settings::ConvertSettings& settings,
                              const settings::OutputChoice& choice);

}  // namespace job
