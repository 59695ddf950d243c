#pragma once

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <functional>
#include <utility>

namespace ui::desktop {

// What the desktop shows of a run outside the window: the progress on the program's launcher,
// through the com.canonical.Unity.LauncherEntry signal that docks and task bars read (KDE's,
// GNOME's dash-to-dock, Plank), and a notification (org.freedesktop.Notifications) when a run
// of more than a minute ends while the window is not the active one. Both go over the session
// bus, without waiting for anyone; without a session bus nothing is sent.
class DesktopRunStatus {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Bus = std::function<QDBusConnection()>;

    // A run at least this long is told of when it ends behind other windows.
    static constexpr std::chrono::seconds kLongRun{60};

    // `desktopId`: the launcher's desktop file name without ".desktop" (empty: the
    // application's, else the program's own); `clock`: a seam for tests; `bus`: the session
    // bus, asked for when a run first begins (a test's own bus).
    explicit DesktopRunStatus(QString desktopId = {}, Clock clock = std::chrono::steady_clock::now,
                              Bus bus = &QDBusConnection::sessionBus);

    // The run begins: the launcher shows its progress from 0.
    void RunStarted();
    // The share done, 0 to 100: sent when it changes.
    void Progress(int percent);
    // The run has ended, in the words of `outcome` (the status bar's summary): the launcher
    // hides its progress, and a long run ended while the window is not active is told of.
    // Returns whether a notification was sent.
    bool RunEnded(bool windowActive, const QString& outcome);

    // The object path the launcher signal comes from, and the launcher's application URI.
    static constexpr const char* kObjectPath = "/com/pelquin/Vellora/Launcher";
    QString ApplicationUri() const;

private:
    void SendLauncher(double progress, bool visible);

    QString desktopId_;
    Clock clock_;
    Bus busSource_;
    QDBusConnection bus_{QString()};  // not connected until the first run
    std::chrono::steady_clock::time_point started_{};
    bool running_ = false;
    int percent_ = -1;  // the share last sent
};

}  // namespace ui::desktop
