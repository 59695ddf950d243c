#pragma once

#include <QFrame>
#include <QHash>
#include <QString>
#include <QStringList>

#include <thread>

#include "job/JobFlags.h"
#include "ui/main/PagePreview.h"

class QLabel;

namespace ui::main {

// The first page of the selected document beside the list, and its page count and page size
// below the picture. Pictures are drawn one at a time in a render worker (RenderFirstPage) on a
// thread of their own, the document asked for last first, then the documents listed meanwhile
// (whose page counts the list shows), and kept, so that moving through hundreds of documents
// costs one small drawing per document.
class PreviewPane : public QFrame {
    Q_OBJECT

public:
    explicit PreviewPane(QWidget* parent, PreviewSetup setup = {});
    ~PreviewPane() override;

    // Shows the document's first page, drawing it first when it is not kept; empty: nothing.
    void ShowDocument(const QString& path);
    // Draws the document's first page in the background when nothing else is asked for, so
    // that its page count is known (and its preview kept) before anyone looks at it.
    void Count(const QString& path);
    // While paused (during a conversion, whose workers come first) nothing new is drawn; kept
    // previews are still shown.
    void SetPaused(bool paused);
    // The kept preview of a document, or nullptr.
    const PagePreview* Kept(const QString& path) const;
    // Whether a drawing is under way.
    bool Busy() const { return worker_.joinable(); }
    QString ShownDocument() const { return shown_; }
    QLabel* Picture() const { return picture_; }
    QLabel* Caption() const { return caption_; }

signals:
    // A document's preview has been drawn (or has failed): its page count and page size.
    void previewed(const QString& path, int pages, double pageWidth, double pageHeight);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void StartNext();
    void Finished(const QString& path, const PagePreview& preview);
    void Present();

    PreviewSetup setup_;
    QLabel* picture_ = nullptr;
    QLabel* caption_ = nullptr;
    QHash<QString, PagePreview> kept_;
    QString shown_;    // the document asked for last
    QString drawing_;  // the document being drawn
    QStringList waiting_;  // documents to count, in the order they were listed
    bool paused_ = false;
    std::thread worker_;
    job::JobFlags flags_;
};

}  // namespace ui::main
