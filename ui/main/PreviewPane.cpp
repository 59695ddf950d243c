#include "ui/main/PreviewPane.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <utility>

namespace ui::main {

namespace {

// Previews kept at most; a small picture each.
constexpr qsizetype kKeptLimit = 256;

QString PageSizeText(double width, double height) {
    // Inches, as the resolution is given in dots per inch, to a hundredth.
    return QStringLiteral("%1 × %2 in")
        .arg(width / 72.0, 0, 'f', 2)
        .arg(height / 72.0, 0, 'f', 2);
}

}  // namespace

PreviewPane::PreviewPane(QWidget* parent, PreviewSetup setup)
    : QFrame(parent), setup_(std::move(setup)) {
    setObjectName(QStringLiteral("preview"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("previewPicture"));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setMinimumSize(16, 16);
    picture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("previewCaption"));
    caption_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption_->setWordWrap(true);
    layout->addWidget(picture_, 1);
    layout->addWidget(caption_);
    picture_->setAccessibleName(QStringLiteral("First page"));
}

PreviewPane::~PreviewPane() {
    flags_.stopRequested.store(1);
    if (worker_.joinable()) {
        worker_.join();
    }
}

void PreviewPane::ShowDocument(const QString& path) {
    shown_ = path;
    if (path.isEmpty() || kept_.contains(path)) {
        Present();
        return;
    }
    picture_->clear();
    caption_->setText(QStringLiteral("Drawing the first page…"));
    StartNext();
}

const PagePreview* PreviewPane::Kept(const QString& path) const {
    const auto found = kept_.constFind(path);
    return found != kept_.constEnd() ? &found.value() : nullptr;
}

void PreviewPane::Count(const QString& path) {
    if (!path.isEmpty() && !kept_.contains(path) && !waiting_.contains(path)) {
        waiting_.push_back(path);
        StartNext();
    }
}

void PreviewPane::SetPaused(bool paused) {
    paused_ = paused;
    StartNext();
}

void PreviewPane::StartNext() {
    // One drawing at a time; the document asked for meanwhile follows it, then those waiting
    // to be counted.
    if (worker_.joinable() || paused_) {
        return;
    }
    QString next = shown_;
    while (next.isEmpty() || kept_.contains(next)) {
        if (waiting_.isEmpty()) {
            return;
        }
        next = waiting_.takeFirst();
    }
    waiting_.removeAll(next);
    drawing_ = next;
    flags_.stopRequested.store(0);
    worker_ = std::thread([this, path = drawing_, setup = setup_] {
        PagePreview preview = RenderFirstPage(path, setup, flags_);
        QMetaObject::invokeMethod(
            this, [this, path, preview = std::move(preview)] { Finished(path, preview); },
            Qt::QueuedConnection);
    });
}

void PreviewPane::Finished(const QString& path, const PagePreview& preview) {
    if (worker_.joinable()) {
        worker_.join();
    }
    drawing_.clear();
    if (kept_.size() >= kKeptLimit) {
        kept_.erase(kept_.begin());
    }
    kept_.insert(path, preview);
    emit previewed(path, preview.pages, preview.pageWidth, preview.pageHeight);
    if (path == shown_) {
        Present();
    }
    StartNext();
}

void PreviewPane::Present() {
    const PagePreview* preview = Kept(shown_);
    if (preview == nullptr) {
        // Nothing to show, or the drawing is still under way and says so.
        if (shown_.isEmpty()) {
            picture_->clear();
            caption_->clear();
        }
        return;
    }
    if (preview->image.isNull()) {
        picture_->clear();
    } else {
        picture_->setPixmap(QPixmap::fromImage(preview->image.scaled(
            picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    QString caption;
    if (preview->pages > 0) {
        caption = preview->pages == 1 ? QStringLiteral("1 page")
                                      : QStringLiteral("%1 pages").arg(preview->pages);
    }
    if (preview->pageWidth > 0) {
        caption += QLatin1Char('\n') + PageSizeText(preview->pageWidth, preview->pageHeight);
    }
    if (!preview->problem.isEmpty()) {
        caption += (caption.isEmpty() ? QString() : QStringLiteral("\n")) +
                   (preview->image.isNull() ? QStringLiteral("No preview: ") : QString()) +
                   preview->problem;
    }
    caption_->setText(caption);
    caption_->setToolTip(preview->problem);
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (!shown_.isEmpty()) {
        Present();
    }
}

}  // namespace ui::main
