// The runs the list's menu starts or looks back on: the files a document's last run wrote,
// a run of one document, and the documents handed over during a run that wait for the next.
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "common/ProductWords.h"
#include "ui/desktop/FileManagerItems.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"
#include "ui/main/OutputsWindow.h"

namespace ui::main {

void CConvertDlg::ShowOutputsOf(int index) {
    if (index < 0 || index >= fileList_->EntryCount()) {
        return;
    }
    // Only what is still there: a file moved or deleted since is left out.
    QStringList files;
    for (const QString& file : fileList_->EntryOutputs(index)) {
        if (QFileInfo(file).isFile()) {
            files << file;
        }
    }
    const QString document = fileList_->EntryPath(index);
    if (files.isEmpty()) {
        QMessageBox::information(
            this, windowTitle(),
            QStringLiteral("The files written for %1 are no longer there.").arg(document));
        return;
    }
    // The file manager with the files selected where it can; else at the folder that holds
    // them; without one, the files to copy from.
    if (ui::desktop::ShowItemsInFileManager(files)) {
        return;
    }
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(files.front()).absolutePath()))) {
        return;
    }
    OutputsWindow outputs(this, document, files);
    outputs.exec();
}

void CConvertDlg::ConvertOnly(int index) {
    if (IsConverting() || index < 0 || index >= fileList_->EntryCount()) {
        return;
    }
    StartRun(true, {index});
}

bool CConvertDlg::AskAboutWaiting() {
    namespace status = common::words::status;
    std::vector<int> waiting;
    for (int row = 0; row < fileList_->EntryCount(); ++row) {
        if (fileList_->EntryStatus(row) == QLatin1String(status::kWaitingNextRun)) {
            waiting.push_back(row);
        }
    }
    if (waiting.empty()) {
        return true;
    }
    // Documents that come from outside while the question is open are refused (their launch
    // tries again), as during the question of a running job.
    closing_ = true;
    const QString text =
        waiting.size() == 1
            ? QStringLiteral("A document added during the last run has not been converted. "
                             "Convert it before closing?")
            : QStringLiteral("%1 documents added during the last run have not been converted. "
                             "Convert them before closing?")
                  .arg(waiting.size());
    const auto answer = QMessageBox::question(
        this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Cancel);
    closing_ = false;
    if (answer == QMessageBox::No) {
        return true;
    }
    if (answer == QMessageBox::Yes) {
        // The window closes when they are done; a run that does not start leaves it open.
        StartRun(true, waiting);
        closeAfterRun_ = IsConverting();
    }
    return false;
}

}  // namespace ui::main
