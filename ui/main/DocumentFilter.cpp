#include "ui/main/DocumentFilter.h"

#include <cctype>
#include <cstdio>

#include "settings/FileHelper.h"

namespace mainwindow {

namespace {

// XPS documents and their standardised form, OpenXPS.
constexpr std::string_view kDocumentExtensions[] = {".xps", ".oxps"};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool HasDocumentExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = (slash == std::string_view::npos) ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const std::string_view extension = name.substr(dot);
    for (std::string_view accepted : kDocumentExtensions) {
        if (EqualsIgnoringCase(extension, accepted)) {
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

}  // namespace mainwindow
