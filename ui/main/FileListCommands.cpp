// The ways of filling and emptying the file list: the Add File(s) dialog, a whole folder,
// dropped files, removing the selected entries, clearing, and opening a listed document.
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <vector>

#include "settings/ProfileKeys.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileStore.h"
#include "ui/controls/DesktopOpen.h"
#include "ui/main/CFileList.h"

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
    dialog.setNameFilter(QStringLiteral("XPS Files (*.xps *.oxps)"));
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

void CFileList::OnAddFolder() {
    if (Converting()) {
        return;
    }
    const QString folder = QFileDialog::getExistingDirectory(
        window(), QStringLiteral("Select folder:"), QDir::homePath(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) {
        return;
    }
    AddFolderFiles(folder);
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
    ListFolder(folder);
    SetDialogEnabled(true);
    FinishAdding();
}

void CFileList::ListFolder(const QString& folder) {
    // Files only, sub-folders are not searched; by name, so the list comes out in a stable
    // order whatever order the file system keeps.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (!entry.isDir()) {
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
            ListFolder(given.absoluteFilePath());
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
        if (dropped.exists() && !dropped.isDir()) {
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
    if (selected.empty()) {
        return;
    }
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        delete takeTopLevelItem(*it);
    }
    ShowFilesCount(EntryCount());
    if (EntryCount() == 0) {
        SetRemoveEnabled(false);
        SetStartEnabled(false);
        ShowSelectedCount(0);
        return;
    }
    SelectOnly(std::max(selected.front() - 1, 0));
    ShowSelectedCount(1);
}

void CFileList::OnClearAll() {
    if (Converting() || EntryCount() == 0) {
        return;
    }
    clear();
    SetRemoveEnabled(false);
    SetStartEnabled(false);
    ShowFilesCount(0);
    ShowSelectedCount(0);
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
