#include "ui/sheet/TabKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

namespace ui::sheet {

TabKeys::TabKeys(QTabWidget* tabs, QWidget* window) : QObject(window), tabs_(tabs), window_(window) {
    qApp->installEventFilter(this);
}

TabKeys::~TabKeys() {
    qApp->removeEventFilter(this);
}

int TabKeys::TargetTab(int key, Qt::KeyboardModifiers modifiers, int current, int count) {
    // Keypad Ctrl+PgDn arrives with the keypad modifier; Shift, Alt and Meta make other keys.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    int step = 0;
    if (held == Qt::ControlModifier && key == Qt::Key_PageDown) {
        step = 1;
    } else if (held == Qt::ControlModifier && key == Qt::Key_PageUp) {
        step = -1;
    } else if (held == Qt::ControlModifier && key == Qt::Key_Tab) {
        step = 1;
    } else if ((held == (Qt::ControlModifier | Qt::ShiftModifier)) &&
               (key == Qt::Key_Backtab || key == Qt::Key_Tab)) {
        step = -1;
    }
    if (step == 0 || count <= 0) {
        return -1;
    }
    return ((current < 0 ? 0 : current) + step + count) % count;
}

bool TabKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) ||
        !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window_) {
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const int target = TargetTab(key->key(), key->modifiers(), tabs_->currentIndex(),
                                 tabs_->count());
    if (target < 0) {
        return QObject::eventFilter(watched, event);
    }
    // The override is taken so that no shortcut claims the key; the press then changes the tab.
    event->accept();
    if (type == QEvent::KeyPress) {
        tabs_->setCurrentIndex(target);
        // The control that had the focus went with its page: the tabs take it, as a click on a
        // tab gives it to them.
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || !focus->isVisible() || focus->window() != window_) {
            tabs_->tabBar()->setFocus(Qt::TabFocusReason);
        }
    }
    return true;
}

}  // namespace ui::sheet
