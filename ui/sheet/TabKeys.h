#pragma once

#include <QObject>

class QTabWidget;

namespace ui::sheet {

// The keys that change the tab of a tabbed window, from whichever of its controls has the focus:
// Ctrl+PgDn and Ctrl+Tab bring the next tab into view, Ctrl+PgUp and Ctrl+Shift+Tab the one
// before, round from the last to the first. A list or a box with the focus would otherwise take
// PgDn for itself (a drop-down list picks its next entry) and the tab would not change. Watches
// the application's key events for the window while it lives (the window owns it).
class TabKeys : public QObject {
    Q_OBJECT

public:
    TabKeys(QTabWidget* tabs, QWidget* window);
    ~TabKeys() override;

    // The tab a key moves to from `current` of `count` tabs: -1 when the key changes no tab.
    static int TargetTab(int key, Qt::KeyboardModifiers modifiers, int current, int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* tabs_;
    QWidget* window_;
};

}  // namespace ui::sheet
