/*
 * Draws one page by running an ordinary conversion job on it and reading the resulting PNG back
 * into memory. RenderPage makes a temporary folder, sets the job up to write there, and blocks in
 * Run while ResultCatcher keeps the document's result and the job's summary. These are then turned
 * into a picture with its size, or into the reason why there is none. The folder goes when the
 * function returns, so the picture has to be loaded before that.
 */
#include "ui/main/PagePreview.h"

#include <QDir>
#include <QTemporaryDir>

#include <string>
#include <utility>

#include "common/OutputFormats.h"
#include "common/ProductWords.h"
#include "job/ConversionJob.h"
#include "job/FormatMap.h"
#include "platform/PrivateTempDir.h"

namespace ui::main {

namespace {

// Keeps the one document's result.
class ResultCatcher : public job::JobEvents {
public:
    void DocumentStarted(int) override {}
    void PhaseChanged(int, job::Phase) override {}
    void PagesDone(int, int, int) override {}
    void DocumentFinished(const job::DocumentResult& result) override { result_ = result; }
    void JobFinished(const job::JobSummary& summary) override { summary_ = summary; }

    job::DocumentResult result_;
    job::JobSummary summary_;
};

}  // namespace

// `dpi` must be above zero, as the page's size is found by dividing by it. Failures are reported
// in `problem` with a null image.
PagePreview RenderPage(const QString& document, int page, int dpi, const PreviewSetup& setup,
                       job::JobFlags& flags) {
    PagePreview preview;
    preview.page = page;
    preview.dpi = dpi;
    // The process's private temporary folder, as for a conversion: what a killed program
    // leaves there is removed by the next one.
    const QString root = QString::fromStdString(
        setup.tempRoot.empty() ? platform::PrivateTempDir::CurrentPath() : setup.tempRoot);
    if (root.isEmpty()) {
        preview.problem = QStringLiteral("no temporary folder for the preview");
        return preview;
    }
    QTemporaryDir folder(QDir(root).filePath(QStringLiteral("preview-XXXXXX")));
    // Results and the job's temporary files get separate folders, both inside the one that
    // QTemporaryDir removes on every return below.
    if (!folder.isValid() || !QDir(folder.path()).mkdir(QStringLiteral("out")) ||
        !QDir(folder.path()).mkdir(QStringLiteral("work"))) {
        preview.problem = QStringLiteral("no temporary folder for the preview");
        return preview;
    }
    namespace words = common::words;
    job::JobSetup jobSetup;
    jobSetup.settings.xdpi = dpi;
    jobSetup.settings.ydpi = dpi;
    jobSetup.settings.Colour(common::formats::Format::Png) = words::colour::kTrueColour;
    // The page range is text: page 3 becomes "3", a range of that one page.
    jobSetup.settings.pages = std::to_string(page);
    const int png = static_cast<int>(common::formats::IndexOf(common::formats::Format::Png));
    jobSetup.choice = {png, 1, folder.filePath(QStringLiteral("out/")).toStdString()};
    jobSetup.format = job::OutputFormatOf(common::formats::Format::Png);
    jobSetup.workers = 1;
    jobSetup.rendererPath = setup.rendererPath;
    jobSetup.tempRoot = folder.filePath(QStringLiteral("work")).toStdString();
    jobSetup.pause = std::chrono::milliseconds(0);
    jobSetup.pageTimeLimit = std::chrono::seconds(30);

    ResultCatcher events;
    // The caller's flag reads 1 only while the job runs.
    flags.converting.store(1);
    job::ConversionJob({std::move(jobSetup)}, {document.toStdString()}, events, flags).Run();
    flags.converting.store(0);

    const job::DocumentResult& result = events.result_;
    // Taken before the outcome is looked at, so a page that fails can still yield the document's
    // page count.
    preview.pages = result.pages;
    if (result.outcome != job::Outcome::Succeeded || result.outputs.empty()) {
        // The document's own reason comes first, then an error of the whole job; with neither, the
        // run is taken to have been stopped.
        preview.problem = QString::fromStdString(!result.reason.empty() ? result.reason
                                                 : !events.summary_.environmentError.empty()
                                                     ? events.summary_.environmentError
                                                     : std::string("the preview was stopped"));
        return preview;
    }
    preview.image = QImage(QString::fromStdString(result.outputs.front()));
    if (preview.image.isNull()) {
        preview.problem = QStringLiteral("the preview's picture cannot be read");
        return preview;
    }
    // Pixels back to points: 816 pixels at 96 dpi are 816 * 72 / 96 = 612 points, or 8.5 inches.
    // At 48 dpi one pixel is 1.5 points.
    preview.pageWidth = preview.image.width() * 72.0 / dpi;
    preview.pageHeight = preview.image.height() * 72.0 / dpi;
    // A warning fills `problem` although there is a picture, so success is told by the image and
    // not by an empty `problem`.
    if (!result.warnings.empty()) {
        preview.problem = QString::fromStdString(result.warnings.front());
    }
    return preview;
}

}  // namespace ui::main
