/*
 * Shows the paths of the files written for a document in a dialog and puts them on the clipboard
 * on request. The constructor fills the list once and wires the two buttons; the files themselves
 * are not looked at, so the caller passes those worth showing. Copying reads the rows back from
 * the list widget, which is the only place the paths are kept.
 */
#include "ui/main/OutputsWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui::main {

OutputsWindow::OutputsWindow(QWidget* parent, const QString& document, const QStringList& files)
    : QDialog(parent) {
    setObjectName(QString::fromLatin1(kObjectName));
    setWindowTitle(QStringLiteral("Outputs of %1").arg(QFileInfo(document).fileName()));
    auto* layout = new QVBoxLayout(this);
    // The count is put in before the path, so a percent sign in the document's name is not read as
    // a placeholder.
    auto* heading = new QLabel(
        files.size() == 1 ? QStringLiteral("The file written for %1:").arg(document)
                          : QStringLiteral("The %1 files written for %2:")
                                .arg(files.size())
                                .arg(document),
        this);
    heading->setWordWrap(true);
    heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(heading);
    files_ = new QListWidget(this);
    files_->setObjectName(QStringLiteral("outputFiles"));
    files_->setAccessibleName(QStringLiteral("Files written"));
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    files_->addItems(files);
    layout->addWidget(files_);
    auto* buttons = new QDialogButtonBox(this);
    copy_ = buttons->addButton(QStringLiteral("Copy &Path"), QDialogButtonBox::ActionRole);
    // A push button in a dialog is an auto-default one and would take over Enter when focused;
    // without that, Close stays the default.
    copy_->setAutoDefault(false);
    copy_->setAccessibleName(QStringLiteral("Copy the paths"));
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    close->setAccessibleName(QStringLiteral("Close"));
    layout->addWidget(buttons);
    connect(copy_, &QPushButton::clicked, this, &OutputsWindow::CopyPaths);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 300);
}

void OutputsWindow::CopyPaths() {
    QStringList paths;
    // Going through the rows keeps the list's order whatever the order of the clicks: selecting
    // row 3 and then row 1 copies row 1 first.
    for (int row = 0; row < files_->count(); ++row) {
        if (files_->item(row)->isSelected()) {
            paths << files_->item(row)->text();
        }
    }
    if (paths.isEmpty()) {
        for (int row = 0; row < files_->count(); ++row) {
            paths << files_->item(row)->text();
        }
    }
    QApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
    // Seen to have worked.
    copy_->setText(QStringLiteral("Copied"));
}

}  // namespace ui::main
