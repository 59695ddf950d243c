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

// The list of documents waiting to be converted: a report view with the columns "Name",
// "Folder", "Pages", "Size" and "Status". Besides those texts an entry keeps its document's full
// path, what identifies its document (so a document is listed once, however it is reached) and,
// for a document found in a sub-folder of a folder added, that sub-folder's path within it (so
// its images can go into the same sub-folder of the output folder). The folder is cut in its
// middle when it does not fit, where its start and its last folders stay readable. The list's
// order is the order of conversion: a click on a heading sorts by that column (again: the other
// way round), and entries dragged with the mouse move to where they are dropped. Every way of
// changing it (adding, removing, clearing, sorting, dragging, keys, clicks and the context menu)
// does nothing while a conversion runs, so the job always sees the list it started with.
class CFileList : public QTreeWidget {
    Q_OBJECT

signals:
    // A document has been listed (the preview counts its pages in the background).
    void entryAdded(const QString& path);
    // The last entry has left the list (Clear All, Remove).
    void emptied();
    // "Open Output Folder" was chosen in the menu for the entry.
    void openOutputFolder(int index);
    // "Show Outputs" was chosen for the entry: the files the last run wrote for it.
    void showOutputs(int index);
    // "Convert Only This" was chosen for the entry: a run of that document alone.
    void convertOnly(int index);

public:
    static constexpr int kNameColumn = 0;
    static constexpr int kFolderColumn = 1;
    static constexpr int kPagesColumn = 2;  // empty until the document's pages are counted
    static constexpr int kSizeColumn = 3;
    static constexpr int kStatusColumn = 4;

    explicit CFileList(QWidget* parent = nullptr);
    ~CFileList() override;

    // Wires the list to the controls around it, the job's running flag and the profile that
    // keeps the last folder of the Add File(s) dialog. Any of them may be left out in tests.
    void Attach(const FileListSurroundings& surroundings, const std::atomic<int>* converting,
                const settings::ProfileStore* profile);
    void SetProfile(const settings::ProfileStore* profile) { profile_ = profile; }

    // Whole-row selection and the five columns with their widths and alignments. The folder
    // column takes whatever width the others leave.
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
    // The entry's page count; 0 while not known.
    int EntryPages(int index) const;
    // The document listed under `path` cannot be opened: "Cannot be read", and why, until a run
    // tries it. Only a document that is waiting ("Ready", or for the next run) is marked.
    void SetUnreadable(const QString& path, const QString& reason);
    static constexpr const char* kCannotBeRead = "Cannot be read";
    // Sorts the entries by a column (names and folders alphabetically, pages and sizes by
    // number), which becomes their order of conversion.
    void SortByColumn(int column, Qt::SortOrder order);
    // Moves the entries at `rows` (in list order) together to just before the entry that is at
    // `before` now (the end when it is past the last), keeping them selected.
    void MoveEntries(std::vector<int> rows, int before);
    // The files the last run that took the entry wrote for it; empty when none (not converted
    // yet, failed, or a run that has taken it again has not reached it).
    void SetEntryOutputs(int index, const QStringList& outputs);
    QStringList EntryOutputs(int index) const;
    // Documents and folders handed over while a run is under way: listed at once at the end of
    // the list as waiting for the next run (status kWaitingNextRun), where the running job does
    // not see them, without moving the selection. Returns how many were listed.
    int AddWaitingForNextRun(const QStringList& paths);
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
    // kIncludeSubFoldersName) in its last row, ticked as given, opened at `start` (the home
    // folder when empty).
    static std::unique_ptr<QFileDialog> CreateFolderDialog(QWidget* parent,
                                                           bool includeSubFolders,
                                                           const QString& start = {});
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
    // The selected entries' full paths on the clipboard, one a line.
    void OnCopyPath();
    void OnListClick();
    void OnListRightClick(const QPoint& globalPosition);

    // Menu 142's "list" pop-up with its items enabled as the current list allows.
    std::unique_ptr<QMenu> CreateListMenu();

    // The folder the Add File(s) dialog starts in, from the stored last file.
    QString AddFilesStartPath() const;
    // The folder the Add Folder dialog starts in: the last one chosen there while it exists,
    // else the nearest folder above it that does, else the home folder.
    QString AddFolderStartPath() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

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
    // A click on a heading: that column's order, or the other way round when it is sorted by it.
    void OnHeadingClicked(int column);
    // Where entries dragged within the list go: the row they are put before.
    int DropRow(const QPoint& position) const;

    FileListSurroundings surroundings_;
    const std::atomic<int>* converting_ = nullptr;
    const settings::ProfileStore* profile_ = nullptr;
    bool keepSelection_ = false;  // entries are listed without being selected
    QSet<QString> listedDocuments_;  // job::SameDocumentKey of every entry
};

}  // namespace ui::main
