#pragma once

#include <string>

#include "settings/ConvertSettings.h"

namespace job {

// A document path taken apart: its folder (with the final '/', empty for a bare name) and its
// base name (the file name without the text from its last '.'), made safe as one level of a
// path (common::SafeNameLevel: "...xps" gives "__", never "..").
struct DocumentName {
    std::string folder;
    std::string baseName;
};

DocumentName SplitDocumentPath(const std::string& documentPath);

// The folder the user chose for a document's images, ending with '/' (empty for the current
// folder): the output folder in mode 1 (any mode but 0), the document's own folder in mode 0.
// Everything a document's name adds goes below it.
std::string OutputRoot(const std::string& documentPath, const settings::OutputChoice& choice);

// The folder a document's images go to, ending with '/': the chosen output folder in mode 1
// (any mode but 0), the document's own folder in mode 0; with `each` 1 a sub-folder named
// after the document below it. An output folder without a final '/' gets one; an empty one
// stands for the default output folder. `subFolder` ("2024/march/", relative, may be empty)
// is the folder of the document within a tree it was found in: in mode 1 the images go into
// the same folder below the output folder, so a tree comes out mirrored; mode 0 needs none.
std::string DocumentOutputFolder(const std::string& documentPath, const std::string& baseName,
                                 const settings::OutputChoice& choice, int each,
                                 const std::string& subFolder = {});

// The base name a document gets when its own would make it write a file an earlier document of
// the run writes: "B (2)" for the second try, "B (3)" for the third, and so on (`attempt` 1 is
// B itself).
std::string NumberedBaseName(const std::string& baseName, int attempt);

// The three ways images are named in folder D for a document with base name B and the
// format's extension E: one merged TIFF, one image of a one-page document, one image per page.
std::string MergedTiffPath(const std::string& folder, const std::string& baseName);
std::string SinglePagePath(const std::string& folder, const std::string& baseName,
                           const std::string& extension);
// A page's image is named B + "_" + the page number with at least three digits + E.
std::string PagePath(const std::string& folder, const std::string& baseName, int pageNumber,
                     const std::string& extension);

}  // namespace job
