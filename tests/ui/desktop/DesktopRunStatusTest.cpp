// The run as the desktop sees it, over a session bus of the test's own (dbus-daemon started by
// the test, with a listener on it standing in for the dock and the notification service): the
// launcher's progress signals, the notice of a long run ended behind other windows, nothing
// without a bus; and the window sending them during a real run. The clock is a stand-in.
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

#include "resources/templates/MainWindowTemplate.h"
#include "tests/support/TestDocuments.h"
#include "tests/ui/support/WindowSandbox.h"
#include "ui/controls/ThemedButton.h"
#include "ui/desktop/DesktopRunStatus.h"
#include "ui/desktop/FileManagerItems.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"

using ui::desktop::DesktopRunStatus;
using namespace std::chrono_literals;

namespace {

constexpr int kTimeout = 30000;

// A clock the test moves.
struct StandInClock {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    DesktopRunStatus::Clock Function() {
        return [this] { return now; };
    }
};

}  // namespace

// Stands in for a dock (it records the launcher signals) and for the notification service (it
// owns org.freedesktop.Notifications and records the Notify calls).
class DesktopStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Update {
        QString uri;
        double progress;
        bool visible;
    };
    struct Notice {
        QString app, icon, summary, body, desktopEntry;
        int timeout;
    };
    QList<Update> updates;
    QList<Notice> notices;

public slots:
    Q_SCRIPTABLE uint Notify(const QString& app, uint, const QString& icon, const QString& summary,
                             const QString& body, const QStringList&, const QVariantMap& hints,
                             int timeout) {
        notices.push_back(
            {app, icon, summary, body, hints.value("desktop-entry").toString(), timeout});
        return uint(notices.size());
    }
    void LauncherUpdate(const QString& uri, const QVariantMap& properties) {
        updates.push_back({uri, properties.value("progress").toDouble(),
                           properties.value("progress-visible").toBool()});
    }
};

// Stands in for a file manager: owns org.freedesktop.FileManager1 and records what it is asked to
// show.
class FileManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public slots:
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString&) { shown.push_back(uris); }
};

class DesktopRunStatusTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void launcherFollowsTheRun();
    void longRunBehindOtherWindowsIsTold_data();
    void longRunBehindOtherWindowsIsTold();
    void withoutABusNothingIsSent();
    void theWindowSendsThemDuringARealRun();
    void outputsAreShownSelectedByTheFileManager();

private:
    QDBusConnection Sender() const { return QDBusConnection(QStringLiteral("sender")); }

    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    DesktopStandIn standIn_;
    FileManagerStandIn fileManager_;
};

void DesktopRunStatusTest::initTestCase() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        QSKIP("dbus-daemon is not installed");
    }
    QVERIFY(folder_.isValid());
    // A bus of the session kind that starts no services of the machine's.
    const QString config = folder_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\">"
                   "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                   "<allow own=\"*\"/></policy></busconfig>\n")
                   .arg(folder_.path())
                   .toUtf8());
    file.close();
    daemon_.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                            QStringLiteral("--print-address")});
    QVERIFY(daemon_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(daemon_.canReadLine(), 10000);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    QVERIFY(!address_.isEmpty());

    QDBusConnection listener = QDBusConnection::connectToBus(address_, QStringLiteral("listener"));
    QVERIFY(listener.isConnected());
    QVERIFY(listener.registerService(QStringLiteral("org.freedesktop.Notifications")));
    QVERIFY(listener.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &standIn_,
                                    QDBusConnection::ExportScriptableSlots));
    QVERIFY(listener.connect(
        QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"), &standIn_, SLOT(LauncherUpdate(QString, QVariantMap))));
    QVERIFY(QDBusConnection::connectToBus(address_, QStringLiteral("sender")).isConnected());
    // The window's own session bus is this one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
}

void DesktopRunStatusTest::cleanupTestCase() {
    QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
    QDBusConnection::disconnectFromBus(QStringLiteral("sender"));
    daemon_.kill();
    daemon_.waitForFinished();
}

void DesktopRunStatusTest::init() {
    standIn_.updates.clear();
    standIn_.notices.clear();
}

void DesktopRunStatusTest::launcherFollowsTheRun() {
    StandInClock clock;
    DesktopRunStatus status(QStringLiteral("com.pelquin.Vellora"), clock.Function(),
                            [this] { return Sender(); });
    status.RunStarted();
    status.Progress(37);
    status.Progress(37);  // the same share again is not sent
    status.Progress(80);
    clock.now += 10s;
    QVERIFY(!status.RunEnded(false, QStringLiteral("Done")));
    QTRY_COMPARE_WITH_TIMEOUT(standIn_.updates.size(), 4, 5000);
    const QString uri = QStringLiteral("application://com.pelquin.Vellora.desktop");
    const double progress[] = {0.0, 0.37, 0.80, 0.0};
    const bool visible[] = {true, true, true, false};
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(standIn_.updates[k].uri, uri);
        QCOMPARE(standIn_.updates[k].progress, progress[k]);
        QCOMPARE(standIn_.updates[k].visible, visible[k]);
    }
    // A short run: no notice.
    QTest::qWait(200);
    QVERIFY(standIn_.notices.isEmpty());
    // Progress outside a run is not sent.
    status.Progress(50);
    QTest::qWait(200);
    QCOMPARE(standIn_.updates.size(), 4);
}

void DesktopRunStatusTest::longRunBehindOtherWindowsIsTold_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("told");
    QTest::newRow("a minute, behind") << 60 << false << true;
    QTest::newRow("an hour, behind") << 3600 << false << true;
    QTest::newRow("just under a minute, behind") << 59 << false << false;
    QTest::newRow("an hour, in front") << 3600 << true << false;
}

void DesktopRunStatusTest::longRunBehindOtherWindowsIsTold() {
    QFETCH(int, seconds);
    QFETCH(bool, active);
    QFETCH(bool, told);
    StandInClock clock;
    DesktopRunStatus status(QStringLiteral("com.pelquin.Vellora"), clock.Function(),
                            [this] { return Sender(); });
    status.RunStarted();
    clock.now += std::chrono::seconds(seconds);
    const QString outcome = QStringLiteral("Done: 3 succeeded, 1 failed");
    QCOMPARE(status.RunEnded(active, outcome), told);
    // The launcher's progress goes either way.
    QTRY_COMPARE_WITH_TIMEOUT(standIn_.updates.size(), 2, 5000);
    QVERIFY(!standIn_.updates.last().visible);
    if (!told) {
        QTest::qWait(200);
        QVERIFY(standIn_.notices.isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(standIn_.notices.size(), 1, 5000);
    const DesktopStandIn::Notice& notice = standIn_.notices.front();
    QCOMPARE(notice.app, QString("Pelquin Vellora"));
    QCOMPARE(notice.icon, QString("com.pelquin.Vellora"));
    QCOMPARE(notice.summary, QString("Conversion finished"));
    QCOMPARE(notice.body, outcome);
    QCOMPARE(notice.desktopEntry, QString("com.pelquin.Vellora"));
    QCOMPARE(notice.timeout, -1);
    // Ended once: a second end tells nothing more.
    QVERIFY(!status.RunEnded(false, outcome));
}

void DesktopRunStatusTest::withoutABusNothingIsSent() {
    // A bus address where there is none, as the session bus of a desktop without one.
    const QString nowhere =
        QStringLiteral("unix:path=") + folder_.filePath(QStringLiteral("no-bus-here"));
    StandInClock clock;
    QElapsedTimer took;
    took.start();
    DesktopRunStatus status(QStringLiteral("com.pelquin.Vellora"), clock.Function(), [&nowhere] {
        return QDBusConnection::connectToBus(nowhere, QStringLiteral("nowhere"));
    });
    status.RunStarted();
    status.Progress(50);
    clock.now += 1h;
    QVERIFY(!status.RunEnded(false, QStringLiteral("Done")));
    QVERIFY(took.elapsed() < 5000);
    QTest::qWait(200);
    QVERIFY(standIn_.updates.isEmpty());
    QVERIFY(standIn_.notices.isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

void DesktopRunStatusTest::theWindowSendsThemDuringARealRun() {
    // The window on the session bus (this test's), with a clock that makes every run long and
    // another window in front when the run ends.
    uitest::WindowSandbox sandbox;
    QVERIFY(sandbox.IsValid());
    sandbox.Enter();
    const QString document = sandbox.Path(QStringLiteral("Four.xps"));
    QVERIFY(testsupport::WriteXpsDocument(document.toStdString(), testsupport::StandardPages(4)));
    StandInClock clock;
    ui::main::ConvertDlgOptions options;
    options.rendererPath = VELLORA_TEST_RENDERER;
    options.tempRoot = sandbox.Path(QStringLiteral("tmp")).toStdString();
    options.statusPause = 0ms;
    options.clock = [&clock] { return clock.now += 1min; };
    ui::main::CConvertDlg window(nullptr, options);
    QVERIFY(window.OnInitDialog());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget front;
    front.show();
    front.activateWindow();
    QTRY_VERIFY(!window.isActiveWindow());
    window.FileList()->AddChosenFiles({document});
    // The images beside the document.
    auto* mode =
        qobject_cast<QComboBox*>(window.Control(resources::templates::main_window::kOutputMode));
    QVERIFY(mode != nullptr);
    mode->setCurrentIndex(0);
    window.OnOutputModeChanged();
    window.Button(ui::main::CConvertDlg::kStartStop)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.IsConverting(), kTimeout);
    window.WaitForWorker();

    QTRY_COMPARE_WITH_TIMEOUT(standIn_.notices.size(), 1, 5000);
    QVERIFY2(standIn_.notices.front().body.contains("1 succeeded"),
             qPrintable(standIn_.notices.front().body));
    // Shown from 0, every share the bar showed, and hidden at the end.
    QVERIFY(standIn_.updates.size() >= 3);
    QCOMPARE(standIn_.updates.front().progress, 0.0);
    QVERIFY(standIn_.updates.front().visible);
    QCOMPARE(standIn_.updates[standIn_.updates.size() - 2].progress, 1.0);
    QVERIFY(!standIn_.updates.last().visible);
    for (qsizetype k = 1; k < standIn_.updates.size() - 1; ++k) {
        QVERIFY(standIn_.updates[k].progress >= standIn_.updates[k - 1].progress);
    }
}

// Show Outputs asks the file manager for the files themselves, their names as URIs (a space and
// a non-ASCII letter encoded); without a file manager on the bus, or without a bus, it is told
// no so that the window opens the folder instead.
void DesktopRunStatusTest::outputsAreShownSelectedByTheFileManager() {
    const QStringList files{QStringLiteral("/out/My Doc/a_001.png"),
                            QString::fromUtf8("/out/My Doc/\xc3\xa9_002.png")};
    QVERIFY(!ui::desktop::ShowItemsInFileManager(files, Sender()));

    QDBusConnection owner = QDBusConnection::connectToBus(address_, QStringLiteral("files"));
    QVERIFY(owner.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    QVERIFY(owner.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager_,
                                 QDBusConnection::ExportScriptableSlots));
    QVERIFY(ui::desktop::ShowItemsInFileManager(files, Sender()));
    QTRY_COMPARE_WITH_TIMEOUT(fileManager_.shown.size(), 1, kTimeout);
    QCOMPARE(fileManager_.shown.front(),
             (QStringList{QStringLiteral("file:///out/My%20Doc/a_001.png"),
                          QStringLiteral("file:///out/My%20Doc/%C3%A9_002.png")}));
    QVERIFY(!ui::desktop::ShowItemsInFileManager({}, Sender()));
    QDBusConnection::disconnectFromBus(QStringLiteral("files"));

    const QString nowhere =
        QStringLiteral("unix:path=") + folder_.filePath(QStringLiteral("no-bus-here"));
    QVERIFY(!ui::desktop::ShowItemsInFileManager(
        files, QDBusConnection::connectToBus(nowhere, QStringLiteral("nowhere-files"))));
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere-files"));
}

QTEST_MAIN(DesktopRunStatusTest)
#include "DesktopRunStatusTest.moc"
