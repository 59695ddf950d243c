// What the window shows beside the list besides the template's controls: the selected
// document's first page at the list's right, and the "Problems..." button at the right end of
// the status bar once a run has left documents that failed or have warnings.
#include <QLabel>
#include <QPushButton>

#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/ProblemsDialog.h"

namespace ui::main {

namespace {

constexpr int kPreviewWidth = 140;
constexpr int kGap = 6;
constexpr int kProblemsWidth = 90;
// The pause after the selection moves before its preview is drawn: moving through the list
// with the keys draws only where it stops.
constexpr int kPreviewDelayMs = 150;

}  // namespace

void CConvertDlg::AddListExtras() {
    // The list gives up its right end to the preview, which grows in height with it.
    const QRect list = fileList_->geometry();
    fileList_->setGeometry(list.adjusted(0, 0, -(kPreviewWidth + kGap), 0));
    preview_ = new PreviewPane(this, {options_.rendererPath, options_.tempRoot});
    preview_->setGeometry(list.right() - kPreviewWidth + 1, list.top(), kPreviewWidth,
                          list.height());
    extras_.push_back({preview_, ui::dialog::Follow{true, false, true, true}});

    const QRect pane = summary_->geometry();
    problemsButton_ = new QPushButton(QStringLiteral("Problems..."), this);
    problemsButton_->setObjectName(QStringLiteral("problemsButton"));
    problemsButton_->setGeometry(pane.right() - kProblemsWidth + 1, pane.top() - 2,
                                 kProblemsWidth, pane.height() + 4);
    problemsButton_->hide();
    summary_->setGeometry(pane.adjusted(0, 0, -(kProblemsWidth + 4), 0));
    extras_.push_back({problemsButton_, ui::dialog::kBottomRight});
    connect(problemsButton_, &QPushButton::clicked, this, &CConvertDlg::OnProblems);

    previewDelay_.setSingleShot(true);
    previewDelay_.setInterval(kPreviewDelayMs);
    connect(&previewDelay_, &QTimer::timeout, this, &CConvertDlg::PreviewSelected);
    connect(fileList_, &QTreeWidget::itemSelectionChanged, this,
            [this] { previewDelay_.start(); });
    connect(preview_, &PreviewPane::previewed, this,
            [this](const QString& path, int pages) { fileList_->SetPagesOf(path, pages); });
}

void CConvertDlg::PreviewSelected() {
    // During a run the worker processes are the job's; the list's selection follows the job.
    if (IsConverting()) {
        return;
    }
    const int selected = fileList_->FirstSelectedIndex();
    preview_->ShowDocument(selected >= 0 ? fileList_->EntryPath(selected) : QString());
}

void CConvertDlg::ShowProblemsButton() {
    problemsButton_->setVisible(!CollectProblems(*fileList_).empty());
}

void CConvertDlg::OnProblems() {
    if (IsConverting()) {
        return;
    }
    ProblemsDialog problems(this, summary_->text(), CollectProblems(*fileList_));
    problems.exec();
    if (problems.RetryChosen() && KeepFailedForRetry(*fileList_)) {
        summary_->clear();
        problemsButton_->hide();
    }
}

}  // namespace ui::main
