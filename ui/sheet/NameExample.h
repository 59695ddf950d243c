#pragma once

#include <QString>
#include <QStringList>

namespace ui::sheet {

// The document the Output page shows its example names for: the one selected in the list, or
// a made-up one when none is.
struct SampleDocument {
    QString name = QStringLiteral("Report");  // file name without its extension
    QString folder;                           // sub-folder within a folder added; may be empty
    int pages = 0;                            // its page count; 0 when not known
    double pageWidth = 0;                     // its first page's size in points (1/72 inch);
    double pageHeight = 0;                    // 0 when not known
};

// The first two names (one when only one page is chosen) that a run gives the sample's pages,
// relative to the output folder and without the format's extension, made the way the job makes
// them. An empty template gives the usual names. A page count that is not known shows as "N"
// for {pages}, and then the usual names are those of a document of several pages. Empty when
// the ranges or the template cannot be used.
QStringList ExampleNames(const QString& templateText, const QString& pagesText,
                         const SampleDocument& sample);

}  // namespace ui::sheet
