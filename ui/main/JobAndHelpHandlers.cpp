// Starting and stopping a conversion, the window's side of the job, and the help and settings
// buttons.
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

#include "common/ProductWords.h"
#include "job/ConversionJob.h"
#include "job/FormatMap.h"
#include "job/OutputNaming.h"
#include "ui/about/AboutDialog.h"
#include "ui/controls/DesktopOpen.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ThemedButton.h"
#include "ui/help/HelpFile.h"
#include "ui/help/HelpWindow.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"
#include "ui/main/JobSummaryText.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/QueuedJobView.h"
#include "ui/main/StartStop.h"
#include "ui/main/WindowJobEvents.h"
#include "ui/main/WindowKeyboard.h"
#include "ui/sheet/PropSheet.h"

namespace ui::main {
namespace {

constexpr const char* kTitle = "Pelquin Vellora";

}  // namespace

void CConvertDlg::OnStartStop() {
    UpdateData();
    if (IsConverting()) {
        ui::main::OnStartStop(flags_, *this, [] { return false; });
        return;
    }
    // A click meant for the run that has just ended (the second of a double click on Stop)
    // starts nothing.
    if (!restartGuard_.TooSoon()) {
        StartRun(true);
    }
}

void CConvertDlg::StartRun(bool askBeforeReplacing, std::vector<int> rows) {
    UpdateData();
    if (IsConverting() || !PrepareOutputFolder()) {
        return;
    }
    // The whole list, or the entries asked for, in list order.
    if (rows.empty()) {
        for (int row = 0; row < fileList_->EntryCount(); ++row) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int row) { return row < 0 || row >= fileList_->EntryCount(); });
    if (rows.empty()) {
        return;
    }
    RunTarget target{settings::OutputChoice{type_, mode_, output_}, settings_.nameTemplate,
                     settings_.each, {}};
    for (int row : rows) {
        target.documents.push_back(fileList_->EntryPath(row).toStdString());
    }
    if (askBeforeReplacing && !ConfirmReplacing(target)) {
        return;
    }
    // The files of an earlier run no longer answer for the entries this one takes.
    for (int row : rows) {
        fileList_->SetEntryOutputs(row, {});
    }
    runRows_ = std::move(rows);
    if (ui::main::OnStartStop(flags_, *this, [this] { return StartWorker(); }) ==
        StartStopResult::Started) {
        restartGuard_.RunStarted(std::move(target));
    }
}

bool CConvertDlg::ConfirmReplacing(const RunTarget& target) {
    return !restartGuard_.WouldReplace(target, settings_.ifExists) ||
           QMessageBox::question(
               this, windowTitle(),
               QStringLiteral("This run writes the same files as the run that has just ended, "
                              "and existing files are replaced. Replace them?"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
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
    std::vector<int> knownPages;
    for (int row : runRows_) {
        documents.push_back(fileList_->EntryPath(row).toStdString());
        knownPages.push_back(fileList_->EntryPages(row));
        // A document found in a sub-folder of a folder added keeps that sub-folder below the
        // output folder.
        setup.subFolders.push_back(fileList_->EntrySubFolder(row).toStdString());
    }
    return LaunchWorker(worker_, [this, setup = std::move(setup), documents = std::move(documents),
                                  knownPages = std::move(knownPages)]() mutable {
        QueuedJobView view(this, *this);
        WindowJobEvents events(view, flags_, static_cast<int>(documents.size()),
                               std::move(knownPages));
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

// The job counts its documents from 0 in its own order; the list may hold more entries (a run
// of one entry, documents handed over during the run).
int CConvertDlg::RunRow(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < runRows_.size()
               ? runRows_[static_cast<std::size_t>(index)]
               : -1;
}

int CConvertDlg::EntryCount() {
    return static_cast<int>(runRows_.size());
}

std::string CConvertDlg::EntryPath(int index) {
    return fileList_->EntryPath(RunRow(index)).toStdString();
}

void CConvertDlg::SetEntryStatus(int index, const std::string& text) {
    fileList_->SetEntryStatus(RunRow(index), QString::fromStdString(text));
}

void CConvertDlg::SetEntryReason(int index, const std::string& reason) {
    fileList_->SetStatusReason(RunRow(index), QString::fromStdString(reason));
}

void CConvertDlg::SetEntryOutputs(int index, const std::vector<std::string>& outputs) {
    QStringList files;
    for (const std::string& output : outputs) {
        files << QString::fromStdString(output);
    }
    fileList_->SetEntryOutputs(RunRow(index), files);
}

void CConvertDlg::SetEntryPages(int index, int pages) {
    if (const int row = RunRow(index); row >= 0) {
        fileList_->SetPagesOf(fileList_->EntryPath(row), pages);
    }
}

void CConvertDlg::ShowJobOutcome(const job::JobSummary& summary) {
    JobEnded(summary);
    const int notReached = fileList_->CountStatus(
        QString::fromLatin1(common::words::status::kNotReached));
    desktop_.RunEnded(isActiveWindow(), JobSummaryText(summary, notReached));
}

void CConvertDlg::SetProgress(int percent) {
    progress_->setValue(percent);
    // The percentage shows in the task bar and the window list too.
    setWindowTitle(QStringLiteral("%1% \u00b7 %2").arg(percent).arg(QString::fromLatin1(kTitle)));
    desktop_.Progress(percent);
}

void CConvertDlg::SetProgressText(const std::string& text) {
    // Drawn on the bar; QProgressBar reads %p, %v and %m in its text, which a count never has.
    const QString numbers = QString::fromStdString(text);
    progress_->setFormat(numbers);
    progress_->setToolTip(numbers);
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
    // The job's workers come first; the preview draws again once the run is over.
    preview_->SetPaused(!enable);
    progress_->setVisible(!enable);
    progress_->setTextVisible(!enable);
    if (enable) {
        setWindowTitle(QString::fromLatin1(kTitle));
    } else {
        desktop_.RunStarted();
        progress_->setValue(0);
        progress_->setFormat(QString());
        progress_->setToolTip(QString());
    }
    summary_->setVisible(enable);
    if (!enable) {
        // A new job: the last one's summary and reasons no longer apply.
        ClearSummary();
        fileList_->ClearStatusReasons();
    }
    for (ButtonSlot slot : {kAddFiles, kAddFolder, kRemove, kSettings}) {
        buttons_[slot]->setEnabled(enable);
    }
    format_->setEnabled(enable);
    EnablePresetButtons(enable);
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
        ui::help::ShowHelp(this, helpFile);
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
    if (ui::sheet::EditSettings(this, settings_, profilePath_, sample,
                                format_->currentIndex())) {
        const settings::ConvertSettings before = settings_;
        LoadSettings();
        // Settings changed by hand are no longer the chosen preset's.
        if (settings_ != before) {
            presetList_->setCurrentIndex(-1);
        }
    }
}

}  // namespace ui::main
