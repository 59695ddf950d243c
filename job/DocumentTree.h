#pragma once

#include <string>
#include <utility>
#include <vector>

namespace job {

// True when the file name ends in ".xps" or ".oxps", in any case: how a folder scan knows a
// document (a document named directly may also be known by its content, see XpsPackage.h).
bool HasDocumentExtension(const std::string& name);

// What a scan of a folder found.
struct FolderDocuments {
    // The documents' paths within the folder ("2024/03/scan.xps"), sorted byte by byte.
    std::vector<std::string> documents;
    // The folders that could not be read: their path within the folder ("" for the folder
    // itself, else ending with '/') and why.
    std::vector<std::pair<std::string, std::string>> unreadable;
};

// The plain files with a document extension in `folder`; with `recursive` also those of its
// sub-folders, at any depth. Descending, hidden folders (".name": version control, trash
// folders, thumbnail caches) are passed over, and a folder already scanned (reached again
// through a symbolic link, maybe one that points back up the tree) is not scanned again, so a
// scan always ends.
FolderDocuments FindFolderDocuments(const std::string& folder, bool recursive);

// The folder part of a path within a scanned folder ("2024/03/" for "2024/03/scan.xps", empty
// for a document directly inside).
std::string FolderOfRelativePath(const std::string& relative);

// What tells two paths of one document apart from paths of two documents: the path with its
// symbolic links, "." and ".." resolved, or, for a path that cannot be resolved (a missing
// file), the path with "." and ".." steps and repeated '/' taken out.
std::string SameDocumentKey(const std::string& path);

}  // namespace job
