#pragma once

#include <string>
#include <vector>

namespace cli {

// The documents of a run, in order; the vectors run in parallel.
struct DocumentList {
    std::vector<std::string> paths;  // absolute
    std::vector<std::string> shown;  // as the user named them, for messages
    // What decides a document's shard: its path within the folder given ("2024/03/a.xps"), or
    // the path as given for a document named directly.
    std::vector<std::string> keys;
    // The document's folder within the folder given ("2024/03/"; empty directly inside it or
    // for a document named directly): the folder its images go to below an output folder.
    std::vector<std::string> subFolders;
    // Why the entry cannot be converted (a missing file, a file that is no XPS package, a
    // folder that cannot be read); empty for a document to convert. Such an entry stays in the
    // list and fails alone, with this reason.
    std::vector<std::string> refusals;

    void Add(std::string path, std::string shownPath, std::string key, std::string subFolder,
             std::string refusal);
};

// Every document the given paths name, each document once, at its first place:
//  - a file named directly is a document when its name ends in .xps or .oxps (any case), or
//    when its content is an XPS package whatever its name (a document saved as ".pdf");
//  - a folder stands for the documents (by extension) directly in it, sorted by name; with
//    `recursive` also for those in its sub-folders, sorted by their path within the folder.
//    Descending, hidden folders (".name") are passed over, and a folder reached a second time
//    (a symbolic link back up the tree) is not entered again;
//  - a path that is missing, unreadable or no document is an entry with a refusal.
// A document reached twice (named and in its folder, or through a symbolic link) is listed at
// its first place only.
DocumentList CollectDocuments(const std::vector<std::string>& paths,
                              const std::string& currentFolder, bool recursive = false);

}  // namespace cli
