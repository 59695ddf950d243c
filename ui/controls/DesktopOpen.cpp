#include "ui/controls/DesktopOpen.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

namespace ui::controls {

QString CannotOpenText(const QString& path) {
    return QStringLiteral("Could not open %1: the desktop has no application for it.").arg(path);
}

bool OpenLocalPath(QWidget* parent, const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        return true;
    }
    // The path can still be taken elsewhere (a terminal, another program's open box).
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Pelquin Vellora"), CannotOpenText(path),
                    QMessageBox::Ok, parent);
    box.setObjectName(QString::fromLatin1(kCannotOpenName));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* copy = box.addButton(QStringLiteral("&Copy Path"), QMessageBox::ActionRole);
    box.setEscapeButton(QMessageBox::Ok);
    // Copy comes back to the box, so that it can be seen to have worked.
    while (box.exec() >= 0 && box.clickedButton() == copy) {
        QApplication::clipboard()->setText(path);
        copy->setText(QStringLiteral("Copied"));
    }
    return false;
}

}  // namespace ui::controls
