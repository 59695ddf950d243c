// The order of the document list, which is the order of conversion: sorted by a click on a
// heading, changed by dragging entries within the list.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QRegularExpression>

#include <algorithm>

#include "ui/main/CFileList.h"

namespace ui::main {

bool NaturalLess(const QString& left, const QString& right) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        if (left[i].isDigit() && right[j].isDigit()) {
            const qsizetype startI = i;
            const qsizetype startJ = j;
            while (i < left.size() && left[i].isDigit()) {
                ++i;
            }
            while (j < right.size() && right[j].isDigit()) {
                ++j;
            }
            // Leading zeros aside, the longer run is the larger number.
            const QString a = left.mid(startI, i - startI).remove(QRegularExpression("^0+"));
            const QString b = right.mid(startJ, j - startJ).remove(QRegularExpression("^0+"));
            if (a.size() != b.size()) {
                return a.size() < b.size();
            }
            if (const int order = a.compare(b); order != 0) {
                return order < 0;
            }
            continue;
        }
        const QChar a = left[i].toCaseFolded();
        const QChar b = right[j].toCaseFolded();
        if (a != b) {
            return a < b;
        }
        ++i;
        ++j;
    }
    return left.size() - i < right.size() - j;
}

void CFileList::OnHeadingClicked(int column) {
    if (Converting()) {
        return;
    }
    // The heading has turned its mark round already when the list was sorted by it; the first
    // click on a column sorts it from the top.
    const bool again = header()->isSortIndicatorShown() && header()->sortIndicatorSection() == column;
    SortByColumn(column, again ? header()->sortIndicatorOrder() : Qt::AscendingOrder);
}

void CFileList::SortByColumn(int column, Qt::SortOrder order) {
    if (Converting() || column < 0 || column >= columnCount()) {
        return;
    }
    header()->setSortIndicatorShown(true);
    sortItems(column, order);
    if (const QList<QTreeWidgetItem*> selected = selectedItems(); !selected.isEmpty()) {
        scrollToItem(selected.front());
    }
}

void CFileList::MoveEntries(std::vector<int> rows, int before) {
    if (Converting()) {
        return;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [this](int row) { return row < 0 || row >= EntryCount(); }),
               rows.end());
    if (rows.empty()) {
        return;
    }
    before = std::clamp(before, 0, EntryCount());
    // Taken from the last up, so that the rows not yet taken keep their places.
    QList<QTreeWidgetItem*> moving;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        moving.prepend(takeTopLevelItem(*row));
        if (*row < before) {
            --before;
        }
    }
    insertTopLevelItems(before, moving);
    clearSelection();
    for (QTreeWidgetItem* item : moving) {
        item->setSelected(true);
    }
    setCurrentItem(moving.front(), 0, QItemSelectionModel::NoUpdate);
    // A hand-made order is no column's.
    header()->setSortIndicatorShown(false);
}

int CFileList::DropRow(const QPoint& position) const {
    const QModelIndex index = indexAt(position);
    if (!index.isValid()) {
        return EntryCount();
    }
    return visualRect(index).center().y() < position.y() ? index.row() + 1 : index.row();
}

void CFileList::dragEnterEvent(QDragEnterEvent* event) {
    // Documents from outside are the window's to take; entries of this list move in it.
    if (event->source() != this || Converting()) {
        event->ignore();
        return;
    }
    QTreeWidget::dragEnterEvent(event);
}

void CFileList::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this || Converting()) {
        event->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(event);
}

void CFileList::dropEvent(QDropEvent* event) {
    if (event->source() != this || Converting()) {
        event->ignore();
        return;
    }
    std::vector<int> rows;
    for (int row = 0; row < EntryCount(); ++row) {
        if (topLevelItem(row)->isSelected()) {
            rows.push_back(row);
        }
    }
    MoveEntries(rows, DropRow(event->position().toPoint()));
    // Taken as a copy: the entries are moved here already, and a move would make the drag's
    // source remove them again.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    stopAutoScroll();
    setState(NoState);
}

}  // namespace ui::main
