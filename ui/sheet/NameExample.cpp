#include "ui/sheet/NameExample.h"

#include <string>
#include <vector>

#include "job/NameTemplate.h"
#include "job/PageRanges.h"

namespace ui::sheet {
namespace {

// The pages looked at when the sample's count is not known: enough to find the first two
// chosen ones of any ranges that start within them.
constexpr int kUnknownPageCount = 100000;
constexpr const char* kUnknownPages = "N";

// The template with {pages} written out as the placeholder, so that the expansion keeps it.
std::string WithPagesPlaceholder(std::string text) {
    const std::string field = "{pages}";
    for (size_t at = text.find(field); at != std::string::npos; at = text.find(field, at)) {
        text.replace(at, field.size(), kUnknownPages);
        at += 1;
    }
    return text;
}

}  // namespace

QStringList ExampleNames(const QString& templateText, const QString& pagesText,
                         const SampleDocument& sample) {
    std::vector<job::PageRange> ranges;
    std::string why;
    if (!job::ParsePageRanges(pagesText.toStdString(), &ranges, &why)) {
        return {};
    }
    const bool known = sample.pages > 0;
    const std::vector<int> chosen =
        job::ChosenPages(ranges, known ? sample.pages : kUnknownPageCount);
    std::string text = templateText.toStdString();
    if (text.empty()) {
        text = known && sample.pages == 1 ? "{name}" : "{name}_{page:03}";
    } else if (!job::CheckNameTemplate(text, true, &why)) {
        return {};
    }
    if (!known) {
        text = WithPagesPlaceholder(text);
    }
    job::NameFields fields;
    fields.name = sample.name.toStdString();
    fields.pages = known ? sample.pages : 0;
    fields.folder = sample.folder.toStdString();
    while (!fields.folder.empty() && fields.folder.back() == '/') {
        fields.folder.pop_back();
    }
    QStringList names;
    for (size_t i = 0; i < chosen.size() && i < 2; ++i) {
        fields.page = chosen[i];
        names << QString::fromStdString(job::ExpandNameTemplate(text, fields));
    }
    return names;
}

}  // namespace ui::sheet
