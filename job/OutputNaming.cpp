/*
 * Builds output paths by joining strings, without touching the disk. SplitDocumentPath supplies
 * the folder and base name, OutputRoot and DocumentOutputFolder choose where the images go, and
 * the path functions add the file name. These put no '/' between folder and name, so the folder
 * passed in must be empty or already end with one.
 */
#include "job/OutputNaming.h"

#include "common/Paths.h"
#include "settings/ProfileSettings.h"

namespace job {
namespace {

// Cuts at the last dot only: "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
std::string WithoutExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace

DocumentName SplitDocumentPath(const std::string& documentPath) {
    DocumentName name;
    const size_t slash = documentPath.rfind('/');
    name.folder = slash == std::string::npos ? std::string() : documentPath.substr(0, slash + 1);
    name.baseName = common::SafeNameLevel(WithoutExtension(common::FileNameOf(documentPath)));
    return name;
}

std::string OutputRoot(const std::string& documentPath, const settings::OutputChoice& choice) {
    if (choice.mode != 0) {
        return choice.output.empty() ? settings::DefaultOutputFolder()
                                     : common::WithTrailingSlash(choice.output);
    }
    return SplitDocumentPath(documentPath).folder;
}

std::string DocumentOutputFolder(const std::string& documentPath, const std::string& baseName,
                                 const settings::OutputChoice& choice, int each,
                                 const std::string& subFolder) {
    // Grows from the outside in: output "out", sub-folder "2024/march" and base name "B" with
    // `each` 1 give "out/2024/march/B/".
    std::string base = OutputRoot(documentPath, choice);
    if (choice.mode != 0 && !subFolder.empty()) {
        base += common::WithTrailingSlash(subFolder);
    }
    if (each == 1) {
        return base + baseName + "/";
    }
    return base;
}

std::string NumberedBaseName(const std::string& baseName, int attempt) {
    return attempt <= 1 ? baseName : baseName + " (" + std::to_string(attempt) + ")";
}

std::string MergedTiffPath(const std::string& folder, const std::string& baseName) {
    return folder + baseName + ".tif";
}

std::string SinglePagePath(const std::string& folder, const std::string& baseName,
                           const std::string& extension) {
    return folder + baseName + extension;
}

std::string PagePath(const std::string& folder, const std::string& baseName, int pageNumber,
                     const std::string& extension) {
    std::string number = std::to_string(pageNumber);
    // The test also keeps the unsigned subtraction from wrapping: page 7 becomes "007", while 1234
    // is left as it is.
    if (number.size() < 3) {
        number.insert(0, 3 - number.size(), '0');
    }
    return folder + baseName + "_" + number + extension;
}

}  // namespace job
