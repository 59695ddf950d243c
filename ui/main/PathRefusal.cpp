/*
 * Checks paths against the disk and words a refusal for each one that is missing or is a file the
 * document filter turns down.
 */
#include "ui/main/PathRefusal.h"

#include <QFileInfo>

#include "ui/main/DocumentFilter.h"

namespace ui::main {

QString PathRefusal(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return QStringLiteral("%1: no such file or folder").arg(path);
    }
    // Folders pass before the document test, which is meant for files; their contents are not
    // looked at.
    if (info.isDir()) {
        return {};
    }
    if (!IsListableDocument(path.toStdString())) {
        return QStringLiteral("%1: not a readable XPS document").arg(path);
    }
    return {};
}

QStringList PathRefusals(const QStringList& paths) {
    QStringList refusals;
    for (const QString& path : paths) {
        if (QString refusal = PathRefusal(path); !refusal.isEmpty()) {
            refusals << refusal;
        }
    }
    return refusals;
}

}  // namespace ui::main
