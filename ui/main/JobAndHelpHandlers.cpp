// Starting and stopping a conversion, the window's side of the job, and the help and settings
// buttons.
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QThread>
#include <QUrl>

#include <utility>

#include "job/ConversionJob.h"
#include "job/FormatMap.h"
#include "job/OutputNaming.h"
#include "ui/about/AboutDialog.h"
#include "ui/controls/DesktopOpen.h"
#include "ui/controls/ThemedButton.h"
#include "ui/help/HelpFile.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/QueuedJobView.h"
#include "ui/main/StartStop.h"
#include "ui/main/WindowJobEvents.h"
#include "ui/main/WindowKeyboard.h"
#include "ui/sheet/PropSheet.h"

namespace ui::main {
namespace {

// The counter while a job runs: the job keeps one entry selected, the one it works on.
constexpr const char* kSelectedOneText = "Selected: 1";

}  // namespace

void CConvertDlg::OnStartStop() {
    UpdateData();
    if (!IsConverting() && !PrepareOutputFolder()) {
        return;
    }
    ui::main::OnStartStop(flags_, *this, [this] { return StartWorker(); });
}

bool CConvertDlg::StartWorker() {
    job::JobSetup setup;
    setup.settings = settings_;
    setup.choice = settings::OutputChoice{type_, mode_, output_};
    setup.format = job::OutputFormatAt(type_);
    setup.rendererPath = options_.rendererPath;
    setup.tempRoot = options_.tempRoot;
    setup.pause = options_.statusPause;
    std::vector<std::string> documents;
    for (int i = 0; i < EntryCount(); ++i) {
        documents.push_back(EntryPath(i));
        // A document found in a sub-folder of a folder added keeps that sub-folder below the
        // output folder.
        setup.subFolders.push_back(fileList_->EntrySubFolder(i).toStdString());
    }
    return LaunchWorker(worker_, [this, setup = std::move(setup),
                                  documents = std::move(documents)]() mutable {
        QueuedJobView view(this, *this);
        view.SetSelectedCounter(kSelectedOneText);
        WindowJobEvents events(view, flags_, static_cast<int>(documents.size()));
        job::ConversionJob(std::move(setup), std::move(documents), events, flags_).Run();
    });
}

void CConvertDlg::WaitForWorker() {
    if (!worker_.joinable()) {
        return;
    }
    // The worker's last calls to the window are carried out here. The job clears `converting`
    // on its way back to idle, before it posts the outcome, so the calls it posted up to its
    // end are carried out once more after the thread is joined.
    while (flags_.converting.load() != 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    worker_.join();
    QCoreApplication::processEvents();
}

int CConvertDlg::EntryCount() {
    return fileList_->EntryCount();
}

std::string CConvertDlg::EntryPath(int index) {
    return fileList_->EntryPath(index).toStdString();
}

void CConvertDlg::SetEntryStatus(int index, const std::string& text) {
    fileList_->SetEntryStatus(index, QString::fromStdString(text));
}

void CConvertDlg::SetEntryReason(int index, const std::string& reason) {
    fileList_->SetStatusReason(index, QString::fromStdString(reason));
}

void CConvertDlg::SetEntryPages(int index, int pages) {
    fileList_->SetPagesOf(fileList_->EntryPath(index), pages);
}

void CConvertDlg::ShowJobOutcome(const job::JobSummary& summary) {
    JobEnded(summary);
}

void CConvertDlg::SelectOnly(int index) {
    fileList_->SelectOnly(index);
}

void CConvertDlg::SetProgress(int percent) {
    progress_->setValue(percent);
}

void CConvertDlg::SetSelectedCounter(const std::string& text) {
    selectedCount_->setText(QString::fromStdString(text));
}

void CConvertDlg::SetStartButtonText(const std::string& text) {
    buttons_[kStartStop]->setText(StartButtonCaption(text));
}

void CConvertDlg::PostStartButtonIcon(int iconId) {
    buttons_[kStartStop]->SetIconIds(iconId, 0);
}

void CConvertDlg::EnableEditing(bool enable) {
    progress_->setVisible(!enable);
    summary_->setVisible(enable);
    if (!enable) {
        // A new job: the last one's summary and reasons no longer apply.
        summary_->clear();
        summary_->setToolTip(QString());
        fileList_->ClearStatusReasons();
        problemsButton_->hide();
    }
    for (ButtonSlot slot : {kAddFiles, kAddFolder, kRemove, kSettings}) {
        buttons_[slot]->setEnabled(enable);
    }
    format_->setEnabled(enable);
    outputMode_->setEnabled(enable);
    // In the source-folder mode "Browse..." stays as the mode has set it.
    if (mode_ == 1) {
        browse_->setEnabled(enable);
    }
    // The folder stays readable during a run, but cannot change under it.
    folderBox_->setReadOnly(!enable);
}

void CConvertDlg::OnHelpButton() {
    const QString helpFile = QString::fromStdString(ui::help::LocateHelpFile());
    if (IsConverting()) {
        ui::controls::OpenLocalPath(this, helpFile);
        return;
    }
    ui::about::CAboutDlg about(this);
    about.SetHelpFilePath(helpFile);
    about.exec();
}

void CConvertDlg::OnSettings() {
    // The sheet writes to the profile; the record here changes only by reading it back.
    // The Output page's example names are those of the selected document, when there is one.
    ui::sheet::SampleDocument sample;
    if (const int selected = fileList_->FirstSelectedIndex(); selected >= 0) {
        sample.name = QString::fromStdString(
            job::SplitDocumentPath(fileList_->EntryPath(selected).toStdString()).baseName);
        sample.folder = fileList_->EntrySubFolder(selected);
        // What the preview found out: the page count and the first page's size.
        if (const PagePreview* kept = preview_->Kept(fileList_->EntryPath(selected))) {
            sample.pages = kept->pages;
            sample.pageWidth = kept->pageWidth;
            sample.pageHeight = kept->pageHeight;
        }
    }
    if (ui::sheet::EditSettings(this, settings_, profilePath_, sample)) {
        LoadSettings();
    }
}

}  // namespace ui::main
