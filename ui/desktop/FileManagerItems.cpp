/*
 * Hands a list of local paths to the desktop's file manager as one D-Bus message, after asking the
 * bus daemon whether the service can take it.
 */
#include "ui/desktop/FileManagerItems.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>

namespace ui::desktop {

namespace {

constexpr const char* kService = "org.freedesktop.FileManager1";

bool Offered(const QDBusConnection& bus) {
    QDBusConnectionInterface* daemon = bus.interface();
    if (!bus.isConnected() || daemon == nullptr) {
        return false;
    }
    const QString service = QString::fromLatin1(kService);
    if (daemon->isServiceRegistered(service).value()) {
        return true;
    }
    // An activatable service is not running yet, but the bus starts it when a message for it
    // arrives, so it counts as offered.
    return daemon->activatableServiceNames().value().contains(service);
}

}  // namespace

bool ShowItemsInFileManager(const QStringList& files, const QDBusConnection& bus) {
    if (files.isEmpty() || !Offered(bus)) {
        return false;
    }
    QStringList uris;
    for (const QString& file : files) {
        uris << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QStringLiteral("/org/freedesktop/FileManager1"),
        QString::fromLatin1(kService), QStringLiteral("ShowItems"));
    call << uris << QString();
    // True means the message was queued for sending, not that a window opened.
    return QDBusConnection(bus).send(call);
}

}  // namespace ui::desktop
