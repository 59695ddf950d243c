#pragma once

#include <QFrame>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <thread>

#include "job/JobFlags.h"
#include "ui/main/PagePreview.h"

class QLabel;
class QSpinBox;
class QToolButton;

namespace ui::main {

// The selected document's pages beside the list, its page count and page size below them, and
// the way through its pages: previous and next buttons between which a box shows "N / M" and
// takes a typed page number; PgUp and PgDn while the preview has the focus.
//
// Pages are drawn one at a time in a render worker (RenderPage) on a thread of their own, so
// the window never waits for them: a document's first page small, to count its pages (the
// document asked for last first, then the documents listed meanwhile, whose page counts the
// list shows), then the page shown at the resolution that fills the picture at the screen's
// device pixels; a picture that has grown is drawn again once it stops growing. Drawings are
// kept, so that moving through hundreds of documents costs one small drawing per document.
class PreviewPane : public QFrame {
    Q_OBJECT

public:
    explicit PreviewPane(QWidget* parent, PreviewSetup setup = {});
    ~PreviewPane() override;

    // Shows the document from its first page, drawing it first when it is not kept; empty:
    // nothing. The same document again stays at its page.
    void ShowDocument(const QString& path);
    // Goes to that page of the shown document (held within its pages), and one page on or back.
    void ShowPage(int page);
    void NextPage() { ShowPage(page_ + 1); }
    void PreviousPage() { ShowPage(page_ - 1); }
    // Draws the document's first page in the background when nothing else is asked for, so
    // that its page count is known (and its preview kept) before anyone looks at it.
    void Count(const QString& path);
    // While paused (during a conversion, whose workers come first) nothing new is drawn; kept
    // pages are still shown.
    void SetPaused(bool paused);
    // The first page as drawn to count the document's pages, or nullptr.
    const PagePreview* Kept(const QString& path) const;
    // The sharpest drawing of a page of a document, or nullptr.
    const PagePreview* Drawn(const QString& path, int page) const;
    // Whether a drawing is under way.
    bool Busy() const { return worker_.joinable(); }
    QString ShownDocument() const { return shown_; }
    int ShownPage() const { return page_; }
    QLabel* Picture() const { return picture_; }
    QLabel* Caption() const { return caption_; }
    QToolButton* PreviousButton() const { return previous_; }
    QToolButton* NextButton() const { return next_; }
    QSpinBox* PageBox() const { return pageBox_; }
    // The picture's room in device pixels, which the shown page is drawn to fill.
    QSize PicturePixels() const;

signals:
    // A document's first page has been drawn (or has failed): its page count and page size.
    void previewed(const QString& path, int pages, double pageWidth, double pageHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Task {
        QString path;
        int page = 1;
        int dpi = kPreviewDpi;
        bool count = true;  // the first page small, for the page count
    };
    void BuildNavigation();
    // What to draw next, if anything: the shown document's count, then its page at the
    // resolution the picture wants, then the documents waiting to be counted.
    std::optional<Task> NextTask();
    void StartNext();
    void Finished(const Task& task, const PagePreview& preview);
    void Present();
    void UpdateNavigation(int pages);
    // Keys that turn pages; true when `key` was one.
    bool PageKey(int key);

    PreviewSetup setup_;
    QLabel* picture_ = nullptr;
    QLabel* caption_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QHash<QString, PagePreview> kept_;               // first pages drawn to count
    QHash<QPair<QString, int>, PagePreview> drawn_;  // pages drawn for the picture
    QString shown_;                                  // the document asked for last
    int page_ = 1;                                   // its page shown
    QStringList waiting_;  // documents to count, in the order they were listed
    bool paused_ = false;
    // A picture that has grown is drawn again only once it has kept its size a moment.
    QTimer settle_;
    std::thread worker_;
    job::JobFlags flags_;
};

}  // namespace ui::main
