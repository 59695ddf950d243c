/*
 * Reports a run to the desktop over the session bus: launcher signals for the progress, and a
 * notification at the end of a long run. The calls go in the order RunStarted, Progress, RunEnded,
 * and running_ makes the last two do nothing outside a run. They share the connection, the start
 * time and the last percentage, and SendLauncher drops updates while the bus is not connected.
 */
#include "ui/desktop/DesktopRunStatus.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace ui::desktop {

namespace {

// The program's desktop file, com.pelquin.Vellora.desktop.
constexpr const char* kDesktopId = "com.pelquin.Vellora";
constexpr const char* kLauncherInterface = "com.canonical.Unity.LauncherEntry";
constexpr const char* kNotifications = "org.freedesktop.Notifications";
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";

}  // namespace

DesktopRunStatus::DesktopRunStatus(QString desktopId, Clock clock, Bus bus)
    : desktopId_(std::move(desktopId)), clock_(std::move(clock)), busSource_(std::move(bus)) {
    if (desktopId_.isEmpty()) {
        desktopId_ = QGuiApplication::desktopFileName();
    }
    if (desktopId_.isEmpty()) {
        desktopId_ = QString::fromLatin1(kDesktopId);
    }
}

QString DesktopRunStatus::ApplicationUri() const {
    return QStringLiteral("application://%1.desktop").arg(desktopId_);
}

void DesktopRunStatus::SendLauncher(double progress, bool visible) {
    if (!bus_.isConnected()) {
        return;
    }
    QDBusMessage update = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QString::fromLatin1(kLauncherInterface),
                                                     QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), progress);
    properties.insert(QStringLiteral("progress-visible"), visible);
    update << ApplicationUri() << properties;
    bus_.send(update);
}

void DesktopRunStatus::RunStarted() {
    // The source is asked once and then cleared, so later runs reuse the first connection, even if
    // it failed to connect.
    if (busSource_) {
        bus_ = busSource_();
        busSource_ = nullptr;
    }
    started_ = clock_();
    running_ = true;
    // Matches the 0 sent below, so a first Progress(0) sends nothing.
    percent_ = 0;
    SendLauncher(0.0, true);
}

void DesktopRunStatus::Progress(int percent) {
    if (!running_ || percent == percent_) {
        return;
    }
    percent_ = percent;
    SendLauncher(percent / 100.0, true);
}

bool DesktopRunStatus::RunEnded(bool windowActive, const QString& outcome) {
    if (!running_) {
        return false;
    }
    running_ = false;
    percent_ = -1;
    // Hiding comes before the checks for a notification, so the progress goes away even after a
    // short run or in an active window.
    SendLauncher(0.0, false);
    if (windowActive || clock_() - started_ < kLongRun || !bus_.isConnected()) {
        return false;
    }
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout),
    // sent without waiting for the answer: a desktop without a notification service gives an
    // error nobody reads.
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QString::fromLatin1(kNotifications), QString::fromLatin1(kNotificationsPath),
        QString::fromLatin1(kNotifications), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), desktopId_);
    // The integer types are spelled out because they form part of the D-Bus signature; 0 replaces
    // no earlier notification and -1 leaves the timeout to the service.
    notify << QStringLiteral("Pelquin Vellora") << quint32(0) << desktopId_
           << QStringLiteral("Conversion finished") << outcome << QStringList() << hints
           << qint32(-1);
    return bus_.send(notify);
}

}  // namespace ui::desktop
