#pragma once

#include <QImage>
#include <QString>

#include <string>

#include "job/JobFlags.h"

namespace ui::main {

// A page of a document as a picture, with what the render worker found out on the way.
struct PagePreview {
    QImage image;          // null when the page could not be drawn
    int page = 1;          // which page, from 1
    int dpi = 0;           // the resolution it was drawn at
    int pages = 0;         // the document's page count; 0 when it could not be opened
    double pageWidth = 0;  // the page's size in points (1/72 inch); 0 when not known
    double pageHeight = 0;
    QString problem;  // why there is no picture, or the page's first warning
};

// Where the preview's run gets its renderer and its temporary folders (see job::JobSetup).
struct PreviewSetup {
    std::string rendererPath;
    std::string tempRoot;  // empty: the process's private temporary folder
};

// The resolution the first page is drawn at to count a document's pages: small enough to be
// quick on any page, fine enough that the page's size in points comes out within a point and a
// half.
inline constexpr int kPreviewDpi = 48;

// Draws one page of the document the way a conversion does, in a render worker process (a
// document that crashes or hangs the worker takes only the worker down): a job of one document,
// that page, PNG at `dpi`, written into a private folder that is removed before this returns.
// Runs on the calling thread; `flags.stopRequested` ends it early.
PagePreview RenderPage(const QString& document, int page, int dpi, const PreviewSetup& setup,
                       job::JobFlags& flags);

}  // namespace ui::main
