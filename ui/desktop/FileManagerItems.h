#pragma once

#include <QDBusConnection>
#include <QStringList>

namespace ui::desktop {

// Asks the desktop's file manager to open the folder of `files` with them selected, through the
// org.freedesktop.FileManager1 service that the common file managers offer (Dolphin, Nautilus,
// Nemo, Caja, Thunar). Returns false when the session has no such service, running or ready to
// start, or no bus at all: the caller then opens the folder its own way. The call does not wait
// for the file manager.
bool ShowItemsInFileManager(const QStringList& files,
                            const QDBusConnection& bus = QDBusConnection::sessionBus());

}  // namespace ui::desktop
