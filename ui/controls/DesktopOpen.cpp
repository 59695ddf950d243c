#include "ui/controls/DesktopOpen.h"

#include <QDesktopServices>
#include <QMessageBox>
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
    QMessageBox::warning(parent, QStringLiteral("Pelquin Vellora"), CannotOpenText(path));
    return false;
}

}  // namespace ui::controls
