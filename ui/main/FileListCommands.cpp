// The ways of filling and emptying the file list: the Add File(s) dialog, a whole folder,
// dropped files, removing the selected entries, clearing, and opening a listed document.
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <memory>
#include <vector>

#include "job/DocumentTree.h"
#include "settings/ProfileKeys.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileStore.h"
#include "ui/controls/DesktopOpen.h"
#include "ui/main/CFileList.h"
#include "ui/main/DocumentFilter.h"

namespace ui::main {

QString CFileList::AddFilesStartPath() const {
    if (profile_ != nullptr) {
        return QString::fromStdString(profile_->GetString(settings::kSection, settings::kKeyAddFile,
                                                          settings::DefaultAddFileStart()));
    }
    return QString::fromStdString(settings::DefaultAddFileStart());
}

void CFileList::OnAddFiles() {
    if (Converting()) {
        return;
    }
    const QString start = AddFilesStartPath();
    const QFileInfo startInfo(start);
    QFileDialog dialog(window(), QStringLiteral("Pelquin Vellora"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // A document saved under another name is known by its content, when chosen among all files.
    dialog.setNameFilters(
        {QStringLiteral("XPS Files (*.xps *.oxps)"), QStringLiteral("All Files (*)")});
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (startInfo.isDir()) {
        dialog.setDirectory(start);
    } else {
        dialog.setDirectory(startInfo.absolutePath());
        dialog.selectFile(startInfo.fileName());
    }
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    AddChosenFiles(dialog.selectedFiles());
}

void CFileList::AddChosenFiles(const QStringList& paths) {
    if (paths.isEmpty() || Converting()) {
        return;
    }
    SetDialogEnabled(false);
    for (const QString& path : paths) {
        AddListEntry(path);
        // Keep the window painted while a long selection goes in; input waits.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The dialog opens here next time, whether or not this file was listed.
    if (profile_ != nullptr) {
        profile_->WriteString(settings::kSection, settings::kKeyAddFile,
                              paths.back().toStdString());
    }
    SetDialogEnabled(true);
    FinishAdding();
}

bool CFileList::IncludeSubFolders() const {
    return profile_ != nullptr && profile_->GetInt(settings::kSection, settings::kKeySubFolders,
                                                   settings::kDefaultSubFolders) == 1;
}

void CFileList::SetIncludeSubFolders(bool include) {
    if (profile_ != nullptr) {
        profile_->WriteString(settings::kSection, settings::kKeySubFolders, include ? "1" : "0");
    }
}

QString CFileList::AddFolderStartPath() const {
    QString folder = profile_ == nullptr
                         ? QString()
                         : QString::fromStdString(profile_->GetString(
                               settings::kSection, settings::kKeyAddFolder, std::string()));
    // A folder since removed (a disk taken away): the nearest one above it that is still there.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
        folder = parent == QDir::cleanPath(folder) ? QString() : parent;
    }
    return folder.isEmpty() ? QDir::homePath() : folder;
}

std::unique_ptr<QFileDialog> CFileList::CreateFolderDialog(QWidget* parent,
                                                           bool includeSubFolders,
                                                           const QString& start) {
    // Qt's own folder dialog, with the choice of sub-folders below its buttons.
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Select folder:"));
    // Set after it is made: while being made it goes back to the folder any file dialog of the
    // program was last in, which Qt keeps for it.
    dialog->setDirectory(start.isEmpty() ? QDir::homePath() : start);
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    auto* subFolders = new QCheckBox(QStringLiteral("Include sub-folders"), dialog.get());
    subFolders->setObjectName(kIncludeSubFoldersName);
    subFolders->setChecked(includeSubFolders);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        grid->addWidget(subFolders, grid->rowCount(), 0, 1, grid->columnCount());
    }
    return dialog;
}

void CFileList::OnAddFolder() {
    if (Converting()) {
        return;
    }
    const std::unique_ptr<QFileDialog> dialog =
        CreateFolderDialog(window(), IncludeSubFolders(), AddFolderStartPath());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return;
    }
    if (const auto* box = dialog->findChild<QCheckBox*>(kIncludeSubFoldersName)) {
        SetIncludeSubFolders(box->isChecked());
    }
    const QString chosen = dialog->selectedFiles().constFirst();
    // The dialog opens here next time, as Add File(s) opens at its last file.
    if (profile_ != nullptr) {
        profile_->WriteString(settings::kSection, settings::kKeyAddFolder,
                              QDir(chosen).absolutePath().toStdString());
    }
    AddFolderFiles(chosen);
}

void CFileList::AddFolderFiles(const QString& folder) {
    if (Converting()) {
        return;
    }
    const QDir directory(folder);
    if (folder.isEmpty() || !directory.exists() || !directory.isReadable()) {
        return;
    }
    SetDialogEnabled(false);
    ListFolder(folder, IncludeSubFolders());
    SetDialogEnabled(true);
    FinishAdding();
}

void CFileList::ListFolder(const QString& folder, bool recursive) {
    if (recursive) {
        // Sorted by their path within the folder, as the command line lists a tree.
        const std::string root = QDir(folder).absolutePath().toStdString() + "/";
        for (const std::string& relative : job::FindFolderDocuments(root, true).documents) {
            AddListEntry(QString::fromStdString(root + relative),
                         QString::fromStdString(job::FolderOfRelativePath(relative)));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return;
    }
    // The documents directly inside, by name, so the list comes out in a stable order whatever
    // order the file system keeps.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (!entry.isDir() && job::HasDocumentExtension(entry.fileName().toStdString())) {
            AddListEntry(entry.absoluteFilePath());
        }
    }
}

void CFileList::AddPaths(const QStringList& paths) {
    if (Converting() || paths.isEmpty()) {
        return;
    }
    SetDialogEnabled(false);
    for (const QString& path : paths) {
        const QFileInfo given(path);
        if (given.isDir()) {
            ListFolder(given.absoluteFilePath(), IncludeSubFolders());
        } else if (given.exists()) {
            AddListEntry(given.absoluteFilePath());
        }
    }
    SetDialogEnabled(true);
    FinishAdding();
}

void CFileList::OnDropFiles(const QList<QUrl>& urls) {
    if (Converting() || urls.isEmpty()) {
        return;
    }
    SetDialogEnabled(false);
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            continue;
        }
        const QFileInfo dropped(url.toLocalFile());
        if (dropped.isDir()) {
            ListFolder(dropped.absoluteFilePath(), IncludeSubFolders());
        } else if (dropped.exists()) {
            AddListEntry(dropped.absoluteFilePath());
        }
    }
    SetDialogEnabled(true);
    FinishAdding();
}

void CFileList::OnRemove() {
    if (Converting()) {
        return;
    }
    std::vector<int> selected;
    for (int index = 0; index < EntryCount(); ++index) {
        if (topLevelItem(index)->isSelected()) {
            selected.push_back(index);
        }
    }
    RemoveEntries(selected);
}

void CFileList::RemoveEntries(const std::vector<int>& indices) {
    if (Converting() || indices.empty()) {
        return;
    }
    std::vector<int> selected = indices;
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        QTreeWidgetItem* item = takeTopLevelItem(*it);
        if (item == nullptr) {
            continue;
        }
        ForgetEntry(item);
        delete item;
    }
    ShowFilesCount(EntryCount());
    if (EntryCount() == 0) {
        SetRemoveEnabled(false);
        SetStartEnabled(false);
        ShowSelectedCount(0);
        emit emptied();
        return;
    }
    // The entry that came after the first one removed, or the last when it was at the end, so
    // that Delete pressed again goes on down the list.
    SelectOnly(std::min(selected.front(), EntryCount() - 1));
    ShowSelectedCount(1);
}

void CFileList::OnClearAll() {
    if (Converting() || EntryCount() == 0) {
        return;
    }
    clear();
    listedDocuments_.clear();
    SetRemoveEnabled(false);
    SetStartEnabled(false);
    ShowFilesCount(0);
    ShowSelectedCount(0);
    emit emptied();
}

void CFileList::OnCopyPath() {
    QStringList paths;
    for (int index = 0; index < EntryCount(); ++index) {
        if (topLevelItem(index)->isSelected()) {
            paths << EntryPath(index);
        }
    }
    if (!paths.isEmpty()) {
        QApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
    }
}

void CFileList::OnViewOriginal() {
    for (int index = 0; index < EntryCount(); ++index) {
        if (topLevelItem(index)->isSelected()) {
            // The desktop's default application for the document, or a word that it has none.
            ui::controls::OpenLocalPath(window(), EntryPath(index));
            return;
        }
    }
}

}  // namespace ui::main
