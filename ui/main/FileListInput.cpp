// The file list's keys, clicks and context menu.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>

#include "resources/templates/ListMenuTemplate.h"
#include "ui/main/CFileList.h"

namespace ui::main {

namespace {

// Ctrl is tested as one bit among the modifiers, so Ctrl+Shift+A counts as well.
bool IsSelectAll(const QKeyEvent* event) {
    return event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier) != 0;
}

}  // namespace

// Takes Delete and Ctrl+A for the list's own handlers; every other key keeps the tree widget's
// behaviour.
void CFileList::keyPressEvent(QKeyEvent* event) {
    const bool handled = event->key() == Qt::Key_Delete || IsSelectAll(event);
    if (!handled) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    // Accepted before the check for a run, so that during one the two keys end here without
    // effect.
    event->accept();
    if (Converting()) {
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        OnRemove();
        return;
    }
    selectAll();
    // After selectAll() the entry count stands for the selected count; an empty list gives false
    // and 0.
    SetRemoveEnabled(EntryCount() > 0);
    ShowSelectedCount(EntryCount());
}

void CFileList::mouseReleaseEvent(QMouseEvent* event) {
    // The tree widget goes first: a release can still change the selection, as when one of several
    // selected entries is clicked, and OnListClick counts what is left.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        OnListClick();
    }
}

void CFileList::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    OnListRightClick(event->globalPos());
}

void CFileList::OnListClick() {
    // On an empty list a click leaves the button and the counter as they are.
    if (Converting() || EntryCount() == 0) {
        return;
    }
    const int selected = SelectedCount();
    SetRemoveEnabled(selected > 0);
    ShowSelectedCount(selected);
}

// Builds the menu from the template's first popup, with items enabled for the selection and
// entries of this moment, so it has to be built anew for each opening. The caller owns the result.
std::unique_ptr<QMenu> CFileList::CreateListMenu() {
    auto menu = std::make_unique<QMenu>(this);
    const resources::templates::MenuTemplate& resource = resources::templates::ListMenuTemplate();
    if (resource.popups.empty()) {
        return menu;
    }
    const bool anySelected = SelectedCount() > 0;
    const bool empty = EntryCount() == 0;
    for (const resources::templates::MenuItem& item : resource.popups.front().items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(
            QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
        // The command id travels with the action; OnListRightClick reads it back to choose the
        // handler.
        action->setData(item.commandId);
        namespace ids = resources::templates::list_menu;
        if (item.commandId == ids::kDeleteSelected) {
            // The list's own key, shown beside the item as the desktop shows shortcuts.
            action->setShortcut(QKeySequence(QKeySequence::Delete));
            action->setShortcutVisibleInContextMenu(true);
            // Keeps the shortcut to the widget that holds the action, here the menu; Delete
            // pressed in the list is keyPressEvent's.
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        if ((item.commandId == ids::kDeleteSelected || item.commandId == ids::kViewOriginal ||
             item.commandId == ids::kOpenOutputFolder || item.commandId == ids::kCopyPath) &&
            !anySelected) {
            action->setEnabled(false);
        }
        // The files of the entry the menu is about, from the last run that wrote them.
        if (item.commandId == ids::kShowOutputs &&
            (!anySelected || EntryOutputs(FirstSelectedIndex()).isEmpty())) {
            action->setEnabled(false);
        }
        // Needs exactly one selected entry, since the signal behind it carries a single index:
        // with 0 or 2 selected the item is off.
        if (item.commandId == ids::kConvertOnly && SelectedCount() != 1) {
            action->setEnabled(false);
        }
        if (item.commandId == ids::kClearAll && empty) {
            action->setEnabled(false);
        }
    }
    return menu;
}

void CFileList::OnListRightClick(const QPoint& globalPosition) {
    if (Converting()) {
        return;
    }
    const int selected = SelectedCount();
    // Brought up to date here because mouseReleaseEvent does so for the left button only.
    SetRemoveEnabled(selected > 0);
    ShowSelectedCount(selected);

    // Has to outlive the switch below: the chosen action belongs to this menu.
    const std::unique_ptr<QMenu> menu = CreateListMenu();
    const QAction* chosen = menu->exec(globalPosition);
    // Null when the menu is closed without a choice.
    if (chosen == nullptr) {
        return;
    }
    namespace ids = resources::templates::list_menu;
    switch (chosen->data().toInt()) {
        case ids::kAddFiles:
            OnAddFiles();
            break;
        case ids::kAddFolder:
            OnAddFolder();
            break;
        case ids::kDeleteSelected:
            OnRemove();
            break;
        case ids::kClearAll:
            OnClearAll();
            break;
        case ids::kViewOriginal:
            OnViewOriginal();
            break;
        case ids::kOpenOutputFolder:
            // Where the images go is the window's to say.
            emit openOutputFolder(FirstSelectedIndex());
            break;
        case ids::kShowOutputs:
            // However many entries are selected, the index sent is the first one's.
            emit showOutputs(FirstSelectedIndex());
            break;
        case ids::kConvertOnly:
            // A run is the window's to start.
            emit convertOnly(FirstSelectedIndex());
            break;
        case ids::kCopyPath:
            OnCopyPath();
            break;
        default:
            break;
    }
}

}  // namespace ui::main
