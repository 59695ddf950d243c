#include "ui/main/DocumentFilter.h"

#include <cstdio>

#include "common/Paths.h"
#include "common/Text.h"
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
    // The extension first: it costs nothing and keeps other files from being opened at all.
    return HasDocumentExtension(path) && settings::CFileHelper().IsFileReadable(path) != 0;
}

std::string FileSizeText(const std::string& path) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld KB",
                  static_cast<long long>(settings::CFileHelper().GetFileSizeKB(path)));
    return text;
}

}  // namespace ui::main
