/*
 * Hands a local help page to the desktop and, if that is refused, shows it in a dialog that loads
 * the page once, in its constructor, so a reused window keeps the page it was made with.
 */
#include "ui/help/HelpWindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace ui::help {

HelpWindow::HelpWindow(QWidget* parent, const QString& helpFile) : QDialog(parent) {
    setObjectName(QString::fromLatin1(kObjectName));
    setWindowTitle(QStringLiteral("Pelquin Vellora Help"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    browser_->setSearchPaths({QFileInfo(helpFile).absolutePath()});
    browser_->setSource(QUrl::fromLocalFile(helpFile));
    // setSource returns no result, so empty text is taken as a failed load; a readable page
    // without any text gets this message too.
    if (browser_->toPlainText().isEmpty()) {
        browser_->setPlainText(QStringLiteral("The help page %1 could not be read.").arg(helpFile));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(760, 560);
}

void ShowHelp(QWidget* parent, const QString& helpFile) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile))) {
        return;
    }
    // With a null parent there is nothing to search, so each such call makes another window.
    auto* open = parent != nullptr ? parent->findChild<HelpWindow*>(
                                         QString::fromLatin1(HelpWindow::kObjectName),
                                         Qt::FindDirectChildrenOnly)
                                   : nullptr;
    if (open == nullptr) {
        open = new HelpWindow(parent, helpFile);
        // Closing deletes the window, so a later call builds a new one and reads the page again.
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
}

}  // namespace ui::help
