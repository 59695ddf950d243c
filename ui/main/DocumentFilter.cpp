#include "ui/main/DocumentFilter.h"

#include <cstdio>

#include "common/Paths.h"
#include "common/Text.h"
#include "job/XpsPackage.h"
#include "settings/FileHelper.h"

namespace ui::main {

namespace {

// XPS documents and their standardised form, OpenXPS.
constexpr std::string_view kDocumentExtensions[] = {".xps", ".oxps"};

}  // namespace

bool HasDocumentExtension(std::string_view path) {
    const std::string_view name = common::FileNameOf(path);
    for (std::string_view accepted : kDocumentExtensions) {
        if (common::EndsWithIgnoringCase(name, accepted)) {
            return true;
        }
    }
    return false;
}

bool IsListableDocument(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // The extension first: it costs nothing, and what is inside is the renderer's to judge.
    // A file of another name is looked into: an XPS package is a document whatever its name.
    if (HasDocumentExtension(path)) {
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
