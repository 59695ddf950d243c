/*
 * Keeps the documents as the rows of a flat tree widget, with each row's path, key, sub-folder and
 * failure reason in item data beside the texts the user sees. Once the controls are attached and
 * the columns set up, documents go in one at a time through AddListEntry, and FinishAdding closes
 * a batch by bringing the counters and buttons up to date. A set of document keys runs parallel to
 * the rows to refuse duplicates, so whatever takes a row out must release its key too. Entries are
 * addressed by their present row, so an index goes stale when rows are removed or reordered.
 */
#include "ui/main/CFileList.h"

#include <QAbstractButton>
#include <algorithm>
#include <QFileInfo>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QLabel>

#include "common/ProductWords.h"
#include "job/DocumentTree.h"
#include "ui/main/DocumentFilter.h"
#include "ui/main/FileListEntry.h"

namespace ui::main {

namespace {

struct ColumnSpec {
    const char* heading;
    int width;
    Qt::Alignment alignment;
};

// The position here is the column number, so the order must match kNameColumn to kStatusColumn:
// "Size" stands fourth because kSizeColumn is 3.
constexpr ColumnSpec kColumns[] = {
    {"Name", 170, Qt::AlignLeft | Qt::AlignVCenter},
    {"Folder", 160, Qt::AlignLeft | Qt::AlignVCenter},
    {"Pages", 50, Qt::AlignRight | Qt::AlignVCenter},
    {"Size", 70, Qt::AlignRight | Qt::AlignVCenter},
    {"Status", 150, Qt::AlignHCenter | Qt::AlignVCenter},
};

// The folder column cut in its middle: its start and its last folders stay readable.
class MiddleElided : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The option arrives with the view's own elide mode, which the constructor sets to cut on
        // the right, so it is replaced for this column alone.
        option->textElideMode = Qt::ElideMiddle;
    }
};

}  // namespace

CFileList::CFileList(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view measure one row for all, which keeps long lists quick but holds only while no
    // row is taller than the others.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideRight);
    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted.
    setItemDelegateForColumn(kFolderColumn, new MiddleElided(this));
    // Entries are dragged within the list to change their order; documents dropped from outside
    // go on to the window.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setColumnCount(0);
    header()->hide();
    // The counter and Remove follow the selection however it changes: clicks, Shift with the
    // arrow keys, Ctrl+A.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { FollowSelection(); });
}

// Runs on selectionChanged. A model reset, such as clear() makes, does not emit that signal, which
// is why OnClearAll sets the counter and Remove itself.
void CFileList::FollowSelection() {
    if (Converting()) {
        return;
    }
    const int selected = SelectedCount();
    SetRemoveEnabled(selected > 0);
    ShowSelectedCount(selected);
}

CFileList::~CFileList() = default;

// Copies the pointers and owns nothing behind them, so the controls, the flag and the profile must
// stay alive while the list uses them. A control left null is skipped by the setters below.
void CFileList::Attach(const FileListSurroundings& surroundings, const std::atomic<int>* converting,
                       const settings::ProfileStore* profile) {
    surroundings_ = surroundings;
    converting_ = converting;
    profile_ = profile;
}

void CFileList::SetupColumns() {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList headings;
    for (const ColumnSpec& column : kColumns) {
        headings << QString::fromLatin1(column.heading);
    }
    // The columns must exist before the calls below that address a single header section.
    setColumnCount(static_cast<int>(headings.size()));
    setHeaderLabels(headings);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->show();
    int index = 0;
    for (const ColumnSpec& column : kColumns) {
        // For the folder column this width lasts only until the stretch mode set below takes over.
        setColumnWidth(index, column.width);
        headerItem()->setTextAlignment(index, column.alignment);
        ++index;
    }
    // The folder column fills the list's width, however wide the window is made.
    header()->setSectionResizeMode(kFolderColumn, QHeaderView::Stretch);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    // A second SetupColumns would otherwise connect again and run OnHeadingClicked twice for one
    // click.
    connect(header(), &QHeaderView::sectionClicked, this, &CFileList::OnHeadingClicked,
            Qt::UniqueConnection);
}

// The three refusals (an empty path, a file that is not listable, a key already held) come before
// anything is changed, so a false result leaves the list as it was.
bool CFileList::AddListEntry(const QString& path, const QString& subFolder) {
    if (path.isEmpty()) {
        return false;
    }
    const std::string local = path.toStdString();
    if (!IsListableDocument(local)) {
        return false;
    }
    const QString key = QString::fromStdString(job::SameDocumentKey(local));
    if (listedDocuments_.contains(key)) {
        return false;
    }
    // The same key goes into the set and into the row's data, where ForgetEntry reads it back. If
    // the two differed, a removed document could not be listed again.
    listedDocuments_.insert(key);
    auto* item = new FileListEntry(this);
    const QFileInfo info(path);
    item->setData(kNameColumn, kPathRole, path);
    item->setData(kNameColumn, kDocumentKeyRole, key);
    item->setData(kNameColumn, kSubFolderRole, subFolder);
    item->setText(kNameColumn, info.fileName());
    item->setText(kFolderColumn, info.path());
    item->setText(kSizeColumn, QString::fromStdString(FileSizeText(local)));
    // A number in bytes behind the text, since as text "10 KB" would sort before "9 KB".
    item->setData(kSizeColumn, kSortRole, static_cast<qlonglong>(info.size()));
    // -1 marks a page count that is not known yet.
    item->setData(kPagesColumn, kSortRole, static_cast<qlonglong>(-1));
    item->setText(kStatusColumn, QString::fromLatin1(common::words::status::kReady));
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column) {
        item->setTextAlignment(column, kColumns[column].alignment);
        item->setToolTip(column, path);
    }
    // Dragged within the list, never dropped into another entry.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    // The new entry is the last row, so the third document has index 2. Within a batch the
    // selection moves along with each one, until FinishAdding returns it to the first.
    if (!keepSelection_) {
        SelectOnly(EntryCount() - 1);
    }
    // Emitted once the row is complete, so a slot that calls back with this path finds it.
    emit entryAdded(path);
    return true;
}

// An index outside the list still takes the focus and clears the selection, then selects nothing.
void CFileList::SelectOnly(int index) {
    setFocus(Qt::OtherFocusReason);
    clearSelection();
    QTreeWidgetItem* item = topLevelItem(index);
    if (item == nullptr) {
        return;
    }
    // The current item moves too, so that the arrow keys go on from the selected entry.
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    item->setSelected(true);
    scrollToItem(item);
}

int CFileList::EntryCount() const {
    return topLevelItemCount();
}

// topLevelItem gives null for an index out of range, which this and the other getters by index
// answer with an empty string or 0.
QString CFileList::EntryPath(int index) const {
    const QTreeWidgetItem* item = topLevelItem(index);
    return item != nullptr ? item->data(kNameColumn, kPathRole).toString() : QString();
}

QString CFileList::EntrySubFolder(int index) const {
    const QTreeWidgetItem* item = topLevelItem(index);
    return item != nullptr ? item->data(kNameColumn, kSubFolderRole).toString() : QString();
}

// Needs the item still alive, so RemoveEntries calls it after taking the row out and before
// deleting it.
void CFileList::ForgetEntry(const QTreeWidgetItem* item) {
    if (item != nullptr) {
        listedDocuments_.remove(item->data(kNameColumn, kDocumentKeyRole).toString());
    }
}

QString CFileList::EntryStatus(int index) const {
    const QTreeWidgetItem* item = topLevelItem(index);
    return item != nullptr ? item->text(kStatusColumn) : QString();
}

void CFileList::SetEntryStatus(int index, const QString& text) {
    if (QTreeWidgetItem* item = topLevelItem(index)) {
        item->setText(kStatusColumn, text);
    }
}

void CFileList::SetStatusReason(int index, const QString& reason) {
    if (QTreeWidgetItem* item = topLevelItem(index)) {
        item->setToolTip(kStatusColumn, reason.isEmpty() ? EntryPath(index) : reason);
        // Kept apart from the tooltip, which falls back to the path, so that EntryReason can still
        // tell that there is no reason.
        item->setData(kStatusColumn, kReasonRole, reason);
    }
}

// Finds the row by path because rows may have moved or gone since entryAdded was emitted. The text
// must equal the path given to AddListEntry; another path to the same document matches nothing.
void CFileList::SetPagesOf(const QString& path, int pages) {
    for (int index = 0; index < EntryCount(); ++index) {
        if (EntryPath(index) == path) {
            // A count of 12 gives the text "12" and the sort value 12; 0 or less gives an empty
            // cell and -1.
            topLevelItem(index)->setText(kPagesColumn,
                                         pages > 0 ? QString::number(pages) : QString());
            topLevelItem(index)->setData(kPagesColumn, kSortRole,
                                         static_cast<qlonglong>(pages > 0 ? pages : -1));
        }
    }
}

int CFileList::EntryPages(int index) const {
    const QTreeWidgetItem* item = topLevelItem(index);
    return item != nullptr ? std::max(0, item->data(kPagesColumn, kSortRole).toInt()) : 0;
}

void CFileList::SetUnreadable(const QString& path, const QString& reason) {
    for (int index = 0; index < EntryCount(); ++index) {
        // The status is tested at the moment of marking, so a late answer does not overwrite what
        // a run has written. Once marked, the entry is no longer waiting, and a second call leaves
        // the first reason in place.
        if (EntryPath(index) == path &&
            (EntryStatus(index) == QLatin1String(common::words::status::kReady) ||
             EntryStatus(index) == QLatin1String(common::words::status::kWaitingNextRun))) {
            SetEntryStatus(index, QString::fromLatin1(kCannotBeRead));
            SetStatusReason(index, reason);
        }
    }
}

QString CFileList::EntryReason(int index) const {
    const QTreeWidgetItem* item = topLevelItem(index);
    return item != nullptr ? item->data(kStatusColumn, kReasonRole).toString() : QString();
}

// Only the reasons and their tooltips go; the status texts stay.
void CFileList::ClearStatusReasons() {
    for (int index = 0; index < EntryCount(); ++index) {
        SetStatusReason(index, QString());
    }
}

int CFileList::FindStatus(const QString& status) const {
    for (int index = 0; index < EntryCount(); ++index) {
        if (EntryStatus(index) == status) {
            return index;
        }
    }
    return -1;
}

int CFileList::CountStatus(const QString& status) const {
    int count = 0;
    for (int index = 0; index < EntryCount(); ++index) {
        count += EntryStatus(index) == status ? 1 : 0;
    }
    return count;
}

int CFileList::SelectedCount() const {
    // selectedItems() names an item once although all its cells are selected, so this counts rows.
    return static_cast<int>(selectedItems().size());
}

// Walks the rows because selectedItems() does not promise list order.
int CFileList::FirstSelectedIndex() const {
    for (int index = 0; index < topLevelItemCount(); ++index) {
        if (topLevelItem(index)->isSelected()) {
            return index;
        }
    }
    return -1;
}

// Reads the flag afresh at each call, and any value but 0 means running. With no flag attached the
// list counts as idle.
bool CFileList::Converting() const {
    return converting_ != nullptr && converting_->load() != 0;
}

// The adding methods pair false with true around a batch, so a return between the two would leave
// the window disabled.
void CFileList::SetDialogEnabled(bool enabled) {
    if (surroundings_.dialog != nullptr) {
        surroundings_.dialog->setEnabled(enabled);
    }
}

void CFileList::SetRemoveEnabled(bool enabled) {
    if (surroundings_.removeButton != nullptr) {
        surroundings_.removeButton->setEnabled(enabled);
    }
}

void CFileList::SetStartEnabled(bool enabled) {
    if (surroundings_.startButton != nullptr) {
        surroundings_.startButton->setEnabled(enabled);
    }
}

void CFileList::ShowFilesCount(int count) {
    if (surroundings_.filesCount != nullptr) {
        surroundings_.filesCount->setText(QStringLiteral("Files Count: %1").arg(count));
    }
}

void CFileList::ShowSelectedCount(int count) {
    if (surroundings_.selectedCount != nullptr) {
        surroundings_.selectedCount->setText(QStringLiteral("Selected: %1").arg(count));
    }
}

// Also runs when a batch listed nothing new: if the list has entries, the selection still goes to
// the first. An empty list leaves the controls untouched.
void CFileList::FinishAdding() {
    if (EntryCount() == 0) {
        return;
    }
    ShowFilesCount(EntryCount());
    ShowSelectedCount(1);
    SelectOnly(0);
    SetRemoveEnabled(true);
    // Start depends on the list having entries, not on the selection, so FollowSelection leaves it
    // alone; RemoveEntries and OnClearAll switch it off when the list becomes empty.
    SetStartEnabled(true);
}

}  // namespace ui::main
