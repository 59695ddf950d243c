#pragma once

#include <QImage>
#include <QString>

#include <string>

#include "job/JobFlags.h"

namespace ui::main {

// A document's first page as a small picture, with what the render worker found out on the way.
struct PagePreview {
    QImage image;            // null when the page could not be drawn
    int pages = 0;           // the document's page count; 0 when it could not be opened
    double pageWidth = 0;    // the first page's size in points (1/72 inch); 0 when not known
    double pageHeight = 0;
    QString problem;         // why there is no picture, or the page's first warning
};

// Where the preview's run gets its renderer and its temporary folders (see job::JobSetup).
struct PreviewSetup {
    std::string rendererPath;
    std::string tempRoot;  // empty: the process's private temporary folder
};

// The resolution of the preview's picture: small enough to be quick on any page, fine enough
// that the page's size in points comes out within a point and a half.
inline constexpr int kPreviewDpi = 48;

// Draws the document's first page the way a conversion does, in a render worker process (a
// document that crashes or hangs the worker takes only the worker down): a job of one document,
// page 1, PNG at kPreviewDpi, written into a private folder that is removed before this
// returns. Runs on the calling thread; `flags.stopRequested` ends it early.
PagePreview RenderFirstPage(const QString& document, const PreviewSetup& setup,
                            job::JobFlags& flags);

}  // namespace ui::main
