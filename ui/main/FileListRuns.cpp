// What the list keeps of runs: the files a run wrote for each entry, and the documents handed
// over while a run is under way, listed at once for the next one.
#include <QFileInfo>


#include "common/ProductWords.h"
#include "ui/main/CFileList.h"
#include "ui/main/FileListEntry.h"

namespace ui::main {

void CFileList::SetEntryOutputs(int index, const QStringList& outputs) {
    if (QTreeWidgetItem* item = topLevelItem(index)) {
        item->setData(kNameColumn, kOutputsRole, outputs);
    }
}

QStringList CFileList::EntryOutputs(int index) const {
    const QTreeWidgetItem* item = topLevelItem(index);
    return item != nullptr ? item->data(kNameColumn, kOutputsRole).toStringList() : QStringList();
}

int CFileList::AddWaitingForNextRun(const QStringList& paths) {
    // The running job knows the entries it started with by their places, which stay as they
    // are: the new ones go after them, and the user's selection stays where it is.
    const int before = EntryCount();
    keepSelection_ = true;
    for (const QString& path : paths) {
        const QFileInfo given(path);
        if (given.isDir()) {
            ListFolder(given.absoluteFilePath(), IncludeSubFolders());
        } else if (given.exists()) {
            AddListEntry(given.absoluteFilePath());
        }
    }
    keepSelection_ = false;
    for (int index = before; index < EntryCount(); ++index) {
        SetEntryStatus(index, QString::fromLatin1(common::words::status::kWaitingNextRun));
    }
    ShowFilesCount(EntryCount());
    return EntryCount() - before;
}

}  // namespace ui::main
