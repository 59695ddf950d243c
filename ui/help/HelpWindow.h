#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace ui::help {

// The help page in a window of the program's own, for a desktop with no browser: the page's
// links within it are followed there, links elsewhere are handed to the desktop. Not modal: the
// main window stays usable beside it.
class HelpWindow : public QDialog {
    Q_OBJECT

public:
    HelpWindow(QWidget* parent, const QString& helpFile);

    QTextBrowser* Browser() const { return browser_; }
    static constexpr const char* kObjectName = "helpWindow";

private:
    QTextBrowser* browser_ = nullptr;
};

// Opens the help page with the desktop's browser; when it has none, in a HelpWindow over
// `parent` (one at a time: an open one is brought to the front).
void ShowHelp(QWidget* parent, const QString& helpFile);

}  // namespace ui::help
