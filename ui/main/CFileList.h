#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QUrl>

#include <atomic>
#include <memory>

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
// "Size" and "Status". It holds nothing per entry but those three texts. Every way of changing
// it (adding, removing, clearing, keys, clicks and the context menu) does nothing while a
// conversion runs, so the job always sees the list it started with.
class CFileList : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int kPathColumn = 0;
    static constexpr int kSizeColumn = 1;
    static constexpr int kStatusColumn = 2;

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

    // Appends one document (a readable ".xps" or ".oxps" file) with its size and "Ready", and
    // selects it; its full path is the tooltip of the whole entry. Returns whether it was
    // listed. Counters are left to the caller.
    bool AddListEntry(const QString& path);
    // Focuses the list, selects only the given entry and scrolls it into view.
    void SelectOnly(int index);

    int EntryCount() const;
    QString EntryPath(int index) const;
    QString EntryStatus(int index) const;
    void SetEntryStatus(int index, const QString& text);
    // Why the entry's document failed, as the status cell's tooltip; an empty reason gives the
    // cell back the entry's path. Reasons stay until set again or cleared.
    void SetStatusReason(int index, const QString& reason);
    void ClearStatusReasons();
    // The first entry with the given status, or -1.
    int FindStatus(const QString& status) const;
    int SelectedCount() const;

    // The operations behind the buttons, the menu and the drops.
    void OnAddFiles();
    void AddChosenFiles(const QStringList& paths);  // what OnAddFiles does after the dialog
    void OnAddFolder();
    void AddFolderFiles(const QString& folder);
    // Documents and folders named from outside (the command line, a second launch): each
    // document is listed, each folder gives its documents; then the counters as after Add.
    void AddPaths(const QStringList& paths);
    void OnDropFiles(const QList<QUrl>& urls);
    void OnRemove();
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
    void SetDialogEnabled(bool enabled);
    void SetRemoveEnabled(bool enabled);
    void SetStartEnabled(bool enabled);
    void ShowFilesCount(int count);
    void ShowSelectedCount(int count);
    // Lists the documents directly inside a folder.
    void ListFolder(const QString& folder);
    // After adding: the counters, the first entry selected, Remove and Start usable.
    void FinishAdding();

    FileListSurroundings surroundings_;
    const std::atomic<int>* converting_ = nullptr;
    const settings::ProfileStore* profile_ = nullptr;
};

}  // namespace ui::main
