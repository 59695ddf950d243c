#include "ui/main/DocumentFilter.h"

#include <cstdio>

#include "common/Paths.h"
#include "job/DocumentTree.h"
#include "job/XpsPackage.h"
#include "settings/FileHelper.h"

namespace ui::main {

bool IsListableDocument(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // The extension first: it costs nothing, and what is inside is the renderer's to judge.
    // A file of another name is looked into: an XPS package is a document whatever its name.
    if (job::HasDocumentExtension(std::string(common::FileNameOf(path)))) {
        return settings::CFileHelper().IsFileReadable(path) != 0;
    }
    return job::InspectPackage(path, nullptr) == job::PackageKind::Xps;
}

std::string FileSizeText(const std::string& path) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld KB",
                  static_cast<long long>(settings::CFileHelper().GetFileSizeKB(path)));
    return text;
}

}  // namespace ui::main
