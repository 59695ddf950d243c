// What the window shows beside the list besides the template's controls: the selected
// document's first page at the list's right, and the "Problems..." button at the right end of
// the status bar once a run has left documents that failed or have warnings.
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "ui/controls/DesktopOpen.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/ProblemsDialog.h"

namespace ui::main {

namespace {

constexpr int kPreviewWidth = 140;
constexpr int kGap = 6;
constexpr int kProblemsWidth = 90;
constexpr int kOpenOutputWidth = 120;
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
    problemsButton_ = new QPushButton(QStringLiteral("&Problems..."), this);
    problemsButton_->setObjectName(QStringLiteral("problemsButton"));
    problemsButton_->setAccessibleName(QStringLiteral("Problems of the last conversion"));
    problemsButton_->setGeometry(pane.right() - kProblemsWidth + 1, pane.top() - 2,
                                 kProblemsWidth, pane.height() + 4);
    problemsButton_->hide();
    // Where the images went, where the eye is at the end of a run.
    openOutputButton_ = new QPushButton(QStringLiteral("Open O&utput Folder"), this);
    openOutputButton_->setObjectName(QStringLiteral("openOutputButton"));
    openOutputButton_->setAccessibleName(QStringLiteral("Open the folder the images went to"));
    openOutputButton_->setGeometry(pane.right() - kProblemsWidth - kOpenOutputWidth - 3,
                                   pane.top() - 2, kOpenOutputWidth, pane.height() + 4);
    openOutputButton_->hide();
    summary_->setGeometry(pane.adjusted(0, 0, -(kProblemsWidth + kOpenOutputWidth + 8), 0));
    extras_.push_back({problemsButton_, ui::dialog::kBottomRight});
    extras_.push_back({openOutputButton_, ui::dialog::kBottomRight});
    connect(problemsButton_, &QPushButton::clicked, this, &CConvertDlg::OnProblems);
    connect(openOutputButton_, &QPushButton::clicked, this, [this] {
        // The specified folder, or beside the first document.
        const int first = std::max(fileList_->FirstSelectedIndex(), 0);
        OpenOutputFolderOf(first);
    });

    previewDelay_.setSingleShot(true);
    previewDelay_.setInterval(kPreviewDelayMs);
    connect(&previewDelay_, &QTimer::timeout, this, &CConvertDlg::PreviewSelected);
    connect(fileList_, &QTreeWidget::itemSelectionChanged, this,
            [this] { previewDelay_.start(); });
    connect(preview_, &PreviewPane::previewed, this, [this](const QString& path, int pages) {
        fileList_->SetPagesOf(path, pages);
        // A document that cannot be opened says so at once, with why.
        if (const PagePreview* kept = preview_->Kept(path); kept != nullptr && pages <= 0) {
            fileList_->SetUnreadable(path, kept->problem);
        }
    });
    // The last run's outcome goes with the documents it was about.
    connect(fileList_, &CFileList::emptied, this, &CConvertDlg::ClearSummary);
    connect(fileList_, &CFileList::openOutputFolder, this, &CConvertDlg::OpenOutputFolderOf);
    connect(fileList_, &CFileList::showOutputs, this, &CConvertDlg::ShowOutputsOf);
    connect(fileList_, &CFileList::convertOnly, this, &CConvertDlg::ConvertOnly);
    // Every document listed has its pages counted in the background.
    connect(fileList_, &CFileList::entryAdded, preview_, &PreviewPane::Count);
}

void CConvertDlg::PreviewSelected() {
    // During a run the preview draws nothing new (the worker processes are the job's) but
    // shows the pages it has kept.
    const int selected = fileList_->FirstSelectedIndex();
    preview_->ShowDocument(selected >= 0 ? fileList_->EntryPath(selected) : QString());
}

void CConvertDlg::OpenOutputFolderOf(int index) {
    if (index < 0 || index >= fileList_->EntryCount()) {
        return;
    }
    // Beside the document, or in the output folder under the document's own sub-folder when it
    // came with a folder; while that folder is not made yet, the output folder itself.
    UpdateData();
    const QString document = fileList_->EntryPath(index);
    QString folder = mode_ == 0 ? QFileInfo(document).absolutePath()
                                : QString::fromStdString(output_) + fileList_->EntrySubFolder(index);
    if (!QFileInfo(folder).isDir()) {
        folder = QString::fromStdString(output_);
    }
    ui::controls::OpenLocalPath(this, folder);
}

void CConvertDlg::ClearSummary() {
    summary_->SetWholeText(QString());
    problemsButton_->hide();
    openOutputButton_->hide();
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
        ClearSummary();
        // Retried at once: their files were not written, so there is nothing to ask about.
        StartRun(false);
    }
}

}  // namespace ui::main
