#pragma once

#include <string>
#include <vector>

namespace cli {

struct DocumentList {
    std::vector<std::string> paths;  // absolute
    std::vector<std::string> shown;  // as the user named them, for messages
    // What decides a document's shard: its name within the folder given, or the path as given
    // for a document named directly.
    std::vector<std::string> keys;
    std::string error;  // names the path at fault; empty when all is well
};

// Every document the given paths name: a document (.xps or .oxps, any case) stands for itself,
// a folder for the documents directly in it, sorted by name. A path that does not exist, or a
// file of another kind, is an error.
DocumentList CollectDocuments(const std::vector<std::string>& paths,
                              const std::string& currentFolder);

bool HasDocumentExtension(const std::string& name);

}  // namespace cli
