#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QUrl>

#include <atomic>
#include <memory>
#include <vector>

class QFileDialog;
class QLabel;
class QMenu;

namespace settings {
class ProfileStore;
}

namespace ui::main {

// The controls around the list that its operations keep up to date.
struct FileListSurroundings {
    QWidget* dialog = nullptr;        // disabled while a batch of documents is added
    QLabel* filesCount = nullptr;     // "Files Count: %d"
    QLabel* selectedCount = nullptr;  // "Selected: %d"
    QWidget* removeButton = nullptr;  // follows the selection
    QWidget* startButton = nullptr;   // usable while the list has entries
};

// The list of documents waiting to be converted: a report view with the columns "Files",
// "Size", "Status" and "Pages". Besides those texts an entry keeps what identifies its document (so a
// document is listed once, however it is reached) and, for a document found in a sub-folder of
// a folder added, that sub-folder's path within it (so its images can go into the same
// sub-folder of the output folder). The path column shows the end of a long path, where the
// folder and the name tell documents of one name apart. Every way of changing
// it (adding, removing, clearing, keys, clicks and the context menu) does nothing while a
// conversion runs, so the job always sees the list it started with.
class CFileList : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int kPathColumn = 0;
    static constexpr int kSizeColumn = 1;
    static constexpr int kStatusColumn = 2;
    static constexpr int kPagesColumn = 3;  // empty until the document's pages are counted

    explicit CFileList(QWidget* parent = nullptr);
    ~CFileList() override;

    // Wires the list to the controls around it, the job's running flag and the profile that
    // keeps the last folder of the Add File(s) dialog. Any of them may be left out in tests.
    void Attach(const FileListSurroundings& surroundings, const std::atomic<int>* converting,
                const settings::ProfileStore* profile);
    void SetProfile(const settings::ProfileStore* profile) { profile_ = profile; }

    // Whole-row selection and the three columns with their widths and alignments. The path
    // column takes whatever width the other two leave.
    void SetupColumns();

    // Appends one document (a readable ".xps" or ".oxps" file, or an XPS package of any name)
    // with its size and "Ready", and selects it; its full path is the tooltip of the whole
    // entry. A document already listed (by any path) is not listed again. `subFolder` is its
    // folder within a folder added ("2024/03/"), empty otherwise. Returns whether it was
    // listed. Counters are left to the caller.
    bool AddListEntry(const QString& path, const QString& subFolder = {});
    // Focuses the list, selects only the given entry and scrolls it into view.
    void SelectOnly(int index);

    int EntryCount() const;
    QString EntryPath(int index) const;
    QString EntrySubFolder(int index) const;
    QString EntryStatus(int index) const;
    void SetEntryStatus(int index, const QString& text);
    // Why the entry's document failed, as the status cell's tooltip; an empty reason gives the
    // cell back the entry's path. Reasons stay until set again or cleared.
    void SetStatusReason(int index, const QString& reason);
    void ClearStatusReasons();
    // The page count of the document listed under `path` (empty for 0: not known).
    void SetPagesOf(const QString& path, int pages);
    // The reason last set, empty when none.
    QString EntryReason(int index) const;
    // The first entry with the given status, or -1.
    int FindStatus(const QString& status) const;
    // How many entries have the given status.
    int CountStatus(const QString& status) const;
    int SelectedCount() const;
    // The first selected entry in list order, or -1.
    int FirstSelectedIndex() const;

    // The operations behind the buttons, the menu and the drops.
    void OnAddFiles();
    void AddChosenFiles(const QStringList& paths);  // what OnAddFiles does after the dialog
    void OnAddFolder();
    // Lists the documents of a folder, and of its sub-folders when the profile says so.
    void AddFolderFiles(const QString& folder);
    // The choice beside Add Folder: whether folders give the documents of their sub-folders.
    bool IncludeSubFolders() const;
    void SetIncludeSubFolders(bool include);
    // Add Folder's dialog: a folder chooser with the "Include sub-folders" check box (named
    // kIncludeSubFoldersName) in its last row, ticked as given.
    static std::unique_ptr<QFileDialog> CreateFolderDialog(QWidget* parent,
                                                           bool includeSubFolders);
    static constexpr const char* kIncludeSubFoldersName = "includeSubFolders";
    // Documents and folders named from outside (the command line, a second launch): each
    // document is listed, each folder gives its documents; then the counters as after Add.
    void AddPaths(const QStringList& paths);
    void OnDropFiles(const QList<QUrl>& urls);
    void OnRemove();
    // Removes the given entries (positions in the list), then the counters and the selection
    // as after Remove.
    void RemoveEntries(const std::vector<int>& indices);
    void OnClearAll();
    void OnViewOriginal();
    void OnListClick();
    void OnListRightClick(const QPoint& globalPosition);

    // Menu 142's "list" pop-up with its items enabled as the current list allows.
    std::unique_ptr<QMenu> CreateListMenu();

    // The folder the Add File(s) dialog starts in, from the stored last file.
    QString AddFilesStartPath() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool Converting() const;
    // The selection counter and Remove, from the selection as it is now.
    void FollowSelection();
    void SetDialogEnabled(bool enabled);
    void SetRemoveEnabled(bool enabled);
    void SetStartEnabled(bool enabled);
    void ShowFilesCount(int count);
    void ShowSelectedCount(int count);
    // Lists the documents of a folder (by their extension): those directly inside, and with
    // `recursive` those of its sub-folders (see job::FindFolderDocuments).
    void ListFolder(const QString& folder, bool recursive);
    // Forgets the entries' documents as they leave the list.
    void ForgetEntry(const QTreeWidgetItem* item);
    // After adding: the counters, the first entry selected, Remove and Start usable.
    void FinishAdding();

    FileListSurroundings surroundings_;
    const std::atomic<int>* converting_ = nullptr;
    const settings::ProfileStore* profile_ = nullptr;
    QSet<QString> listedDocuments_;  // job::SameDocumentKey of every entry
};

}  // namespace ui::main
