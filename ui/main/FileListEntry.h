#pragma once

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace ui::main {

// What an entry of the document list keeps beside its texts: the document's full path, its
// identity, sub-folder and last outputs in the name column's data, a reason in the status column's, and in the
// pages and size columns the numbers they sort by.
inline constexpr int kDocumentKeyRole = Qt::UserRole;
inline constexpr int kSubFolderRole = Qt::UserRole + 1;
inline constexpr int kReasonRole = Qt::UserRole + 2;
inline constexpr int kPathRole = Qt::UserRole + 3;
inline constexpr int kSortRole = Qt::UserRole + 4;
// The files the last run that took the entry wrote for it (a QStringList in the name column).
inline constexpr int kOutputsRole = Qt::UserRole + 5;

// Texts as a person reads them: letters without regard to case, a run of digits as its number
// ("a9" before "A10").
bool NaturalLess(const QString& left, const QString& right);

// An entry that sorts numbers as numbers (pages, sizes) and texts as a person reads them.
class FileListEntry : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, kSortRole);
        const QVariant theirs = other.data(column, kSortRole);
        if (mine.isValid() && theirs.isValid()) {
            return mine.toLongLong() < theirs.toLongLong();
        }
        return NaturalLess(text(column), other.text(column));
    }
};

}  // namespace ui::main
