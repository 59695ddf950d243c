#include "ui/main/PreviewPane.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "common/ProductWords.h"
#include "ui/controls/IconRegistry.h"
#include "ui/main/PreviewFit.h"

namespace ui::main {

namespace {

// First pages kept at most; a small picture each.
constexpr qsizetype kKeptLimit = 256;
// Pages drawn for the picture kept at most; each fills the picture.
constexpr qsizetype kDrawnLimit = 24;
// How long a resized picture keeps its size before its page is drawn again to fill it.
constexpr int kSettleMs = 250;

QString PageSizeText(double width, double height) {
    // Inches, as the resolution is given in dots per inch, to a hundredth.
    return QStringLiteral("%1 × %2 in").arg(width / 72.0, 0, 'f', 2).arg(height / 72.0, 0, 'f', 2);
}

QToolButton* PageButton(QWidget* parent, const QString& name, int icon, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(ui::controls::IconRegistry::Load(icon));
    button->setIconSize(ui::controls::IconRegistry::NaturalSize(icon));
    button->setAutoRaise(true);
    // The preview itself takes the focus on a click, for PgUp and PgDn.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

}  // namespace

PreviewPane::PreviewPane(QWidget* parent, PreviewSetup setup)
    : QFrame(parent), setup_(std::move(setup)) {
    setObjectName(QStringLiteral("preview"));
    setFrameShape(QFrame::StyledPanel);
    // Out of the Tab chain (the window's order reads without it); a click gives it the keys.
    setFocusPolicy(Qt::ClickFocus);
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
    // The page buttons at the bottom, where they stay whatever the caption says.
    BuildNavigation();
    picture_->setAccessibleName(QStringLiteral("Page preview"));
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &PreviewPane::StartNext);
    UpdateNavigation(0);
}

void PreviewPane::BuildNavigation() {
    namespace icon = common::words::icon;
    previous_ = PageButton(this, QStringLiteral("previewPrevious"), icon::kPreviousPage,
                           QStringLiteral("Previous page (PgUp)"));
    next_ = PageButton(this, QStringLiteral("previewNext"), icon::kNextPage,
                       QStringLiteral("Next page (PgDn)"));
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("previewPage"));
    pageBox_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    pageBox_->setAlignment(Qt::AlignCenter);
    // A typed number is taken as it is typed: the window keeps Enter from its controls.
    pageBox_->setKeyboardTracking(true);
    pageBox_->setFocusPolicy(Qt::ClickFocus);
    pageBox_->setAccessibleName(QStringLiteral("Page shown"));
    pageBox_->setToolTip(QStringLiteral("The page shown: type a page number"));
    pageBox_->installEventFilter(this);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(previous_);
    row->addWidget(pageBox_, 1);
    row->addWidget(next_);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(previous_, &QToolButton::clicked, this, [this] {
        setFocus(Qt::MouseFocusReason);
        PreviousPage();
    });
    connect(next_, &QToolButton::clicked, this, [this] {
        setFocus(Qt::MouseFocusReason);
        NextPage();
    });
    connect(pageBox_, &QSpinBox::valueChanged, this, &PreviewPane::ShowPage);
}

PreviewPane::~PreviewPane() {
    flags_.stopRequested.store(1);
    if (worker_.joinable()) {
        worker_.join();
    }
}

void PreviewPane::ShowDocument(const QString& path) {
    if (path != shown_) {
        page_ = 1;
    }
    shown_ = path;
    if (path.isEmpty() || kept_.contains(path)) {
        Present();
        StartNext();
        return;
    }
    picture_->clear();
    caption_->setText(paused_ ? QStringLiteral("Drawn after the run")
                              : QStringLiteral("Drawing the first page…"));
    UpdateNavigation(0);
    StartNext();
}

void PreviewPane::ShowPage(int page) {
    const PagePreview* first = Kept(shown_);
    if (first == nullptr || first->pages <= 0) {
        return;
    }
    page = std::clamp(page, 1, first->pages);
    if (page == page_) {
        UpdateNavigation(first->pages);
        return;
    }
    page_ = page;
    Present();
    StartNext();
}

const PagePreview* PreviewPane::Kept(const QString& path) const {
    const auto found = kept_.constFind(path);
    return found != kept_.constEnd() ? &found.value() : nullptr;
}

const PagePreview* PreviewPane::Drawn(const QString& path, int page) const {
    const auto found = drawn_.constFind(qMakePair(path, page));
    const PagePreview* drawn = found != drawn_.constEnd() ? &found.value() : nullptr;
    const PagePreview* first = page == 1 ? Kept(path) : nullptr;
    if (drawn == nullptr || first == nullptr) {
        return drawn != nullptr ? drawn : first;
    }
    // The first page twice: the sharper picture, or the one there is.
    if (drawn->image.isNull() != first->image.isNull()) {
        return drawn->image.isNull() ? first : drawn;
    }
    return drawn->dpi >= first->dpi ? drawn : first;
}

void PreviewPane::Count(const QString& path) {
    if (!path.isEmpty() && !kept_.contains(path) && !waiting_.contains(path)) {
        waiting_.push_back(path);
        StartNext();
    }
}

void PreviewPane::SetPaused(bool paused) {
    paused_ = paused;
    // The captions of pages not drawn say when they will be.
    if (!shown_.isEmpty()) {
        if (Kept(shown_) != nullptr) {
            Present();
        } else if (!Busy()) {
            caption_->setText(paused_ ? QStringLiteral("Drawn after the run")
                                      : QStringLiteral("Drawing the first page…"));
        }
    }
    StartNext();
}

QSize PreviewPane::PicturePixels() const {
    const qreal scale = picture_->devicePixelRatioF();
    const QSize room = picture_->contentsRect().size();
    return {static_cast<int>(room.width() * scale), static_cast<int>(room.height() * scale)};
}

std::optional<PreviewPane::Task> PreviewPane::NextTask() {
    if (!shown_.isEmpty()) {
        const PagePreview* first = Kept(shown_);
        if (first == nullptr) {
            return Task{shown_, 1, kPreviewDpi, true};
        }
        // The page shown, drawn to fill the picture once the picture is on the screen and has
        // kept its size a moment.
        if (first->pages > 0 && picture_->isVisible() && !settle_.isActive() &&
            !PicturePixels().isEmpty()) {
            const int page = std::clamp(page_, 1, first->pages);
            const PagePreview* drawn = Drawn(shown_, page);
            // The page's own size once it is known, else the first page's.
            const bool known = drawn != nullptr && drawn->pageWidth > 0;
            const int wanted =
                FitDpi(known ? drawn->pageWidth : first->pageWidth,
                       known ? drawn->pageHeight : first->pageHeight, PicturePixels());
            // A page that could not be drawn is not tried again.
            if (drawn == nullptr || (!drawn->image.isNull() && !SharpEnough(drawn->dpi, wanted))) {
                return Task{shown_, page, wanted, false};
            }
        }
    }
    while (!waiting_.isEmpty()) {
        const QString next = waiting_.takeFirst();
        if (!kept_.contains(next)) {
            return Task{next, 1, kPreviewDpi, true};
        }
    }
    return std::nullopt;
}

void PreviewPane::StartNext() {
    // One drawing at a time; what is asked for meanwhile follows it.
    if (worker_.joinable() || paused_) {
        return;
    }
    const std::optional<Task> task = NextTask();
    if (!task) {
        return;
    }
    if (task->count) {
        waiting_.removeAll(task->path);
    }
    flags_.stopRequested.store(0);
    worker_ = std::thread([this, task = *task, setup = setup_] {
        PagePreview preview = RenderPage(task.path, task.page, task.dpi, setup, flags_);
        QMetaObject::invokeMethod(
            this, [this, task, preview = std::move(preview)] { Finished(task, preview); },
            Qt::QueuedConnection);
    });
}

void PreviewPane::Finished(const Task& task, const PagePreview& preview) {
    if (worker_.joinable()) {
        worker_.join();
    }
    if (task.count) {
        if (kept_.size() >= kKeptLimit) {
            kept_.erase(kept_.begin());
        }
        kept_.insert(task.path, preview);
        emit previewed(task.path, preview.pages, preview.pageWidth, preview.pageHeight);
    } else {
        const auto key = qMakePair(task.path, task.page);
        // Room for it, keeping the page shown.
        for (auto at = drawn_.begin(); drawn_.size() >= kDrawnLimit && at != drawn_.end();) {
            at = at.key() == qMakePair(shown_, page_) ? std::next(at) : drawn_.erase(at);
        }
        drawn_.insert(key, preview);
    }
    if (task.path == shown_) {
        Present();
    }
    StartNext();
}

void PreviewPane::Present() {
    const PagePreview* first = Kept(shown_);
    if (first == nullptr) {
        // Nothing to show, or the drawing is still under way and says so.
        if (shown_.isEmpty()) {
            picture_->clear();
            caption_->clear();
            caption_->setToolTip(QString());
            UpdateNavigation(0);
        }
        return;
    }
    page_ = std::clamp(page_, 1, std::max(first->pages, 1));
    const PagePreview* drawn = Drawn(shown_, page_);
    if (drawn == nullptr || drawn->image.isNull()) {
        picture_->clear();
    } else {
        picture_->setPixmap(FitPicture(drawn->image, PicturePixels(), devicePixelRatioF()));
    }
    QString caption;
    if (first->pages > 0) {
        caption = first->pages == 1 ? QStringLiteral("1 page")
                                    : QStringLiteral("%1 pages").arg(first->pages);
    }
    // The size of the page shown as far as it is known; the first page's as it was counted, so
    // that a sharper drawing's rounding does not change it.
    const PagePreview* sized =
        page_ > 1 && drawn != nullptr && drawn->pageWidth > 0 ? drawn : first;
    if (sized->pageWidth > 0) {
        caption += QLatin1Char('\n') + PageSizeText(sized->pageWidth, sized->pageHeight);
    }
    const QString problem = drawn != nullptr ? drawn->problem : QString();
    if (drawn == nullptr) {
        caption += QLatin1Char('\n') + (paused_ ? QStringLiteral("Page %1 is drawn after the run")
                                                : QStringLiteral("Drawing page %1…"))
                                           .arg(page_);
    } else if (!problem.isEmpty()) {
        caption += (caption.isEmpty() ? QString() : QStringLiteral("\n")) +
                   (drawn->image.isNull() ? QStringLiteral("No preview: ") : QString()) + problem;
    }
    caption_->setText(caption);
    caption_->setToolTip(problem);
    UpdateNavigation(first->pages);
}

void PreviewPane::UpdateNavigation(int pages) {
    const QSignalBlocker quiet(pageBox_);
    if (pages <= 0) {
        pageBox_->setRange(0, 0);
        pageBox_->setSuffix(QString());
        pageBox_->setSpecialValueText(QStringLiteral(" "));
    } else {
        pageBox_->setSpecialValueText(QString());
        pageBox_->setRange(1, pages);
        pageBox_->setSuffix(QStringLiteral(" / %1").arg(pages));
        pageBox_->setValue(page_);
    }
    pageBox_->setEnabled(pages > 1);
    previous_->setEnabled(pages > 0 && page_ > 1);
    next_->setEnabled(page_ < pages);
}

bool PreviewPane::PageKey(int key) {
    switch (key) {
        case Qt::Key_PageUp:
            PreviousPage();
            return true;
        case Qt::Key_PageDown:
            NextPage();
            return true;
        case Qt::Key_Home:
            ShowPage(1);
            return true;
        case Qt::Key_End:
            if (const PagePreview* first = Kept(shown_)) {
                ShowPage(first->pages);
            }
            return true;
        default:
            return false;
    }
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    // The number box turns pages with PgUp and PgDn too, rather than stepping by ten.
    if (watched == pageBox_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && PageKey(key)) {
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void PreviewPane::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && PageKey(event->key())) {
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void PreviewPane::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (!shown_.isEmpty()) {
        // The picture there is, scaled at once; drawn again once the size holds.
        Present();
        settle_.start();
    }
}

void PreviewPane::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    StartNext();
}

}  // namespace ui::main
