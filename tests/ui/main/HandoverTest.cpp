// Documents given to a later copy of the program reach the running window: the running copy
// is this test's own window and receiver, the later copy the real program in a process of its
// own.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

#include "platform/InstanceLock.h"
#include "tests/support/TestDocuments.h"
#include "tests/ui/support/WindowSandbox.h"
#include "ui/app/DocumentHandover.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"

class HandoverTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        sandbox_ = std::make_unique<uitest::WindowSandbox>();
        QVERIFY(sandbox_->IsValid());
        QVERIFY(QDir().mkpath(path("docs")));
        sandbox_->Enter();
    }
    void cleanup() { sandbox_.reset(); }

    void documentArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("documents");
        const QString here = QDir::currentPath();
        QTest::newRow("absolute") << QStringList{"/a/b.xps"} << QStringList{"/a/b.xps"};
        QTest::newRow("relative") << QStringList{"b.xps", "../c"}
                                  << QStringList{here + "/b.xps", QDir::cleanPath(here + "/../c")};
        QTest::newRow("file address")
            << QStringList{"file:///a/my%20report.oxps", "https://example.org/x.xps"}
            << QStringList{"/a/my report.oxps"};
        QTest::newRow("options and the end of them")
            << QStringList{"--verbose", "-x", "", "--", "-dash.xps"}
            << QStringList{here + "/-dash.xps"};
    }
    void documentArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, documents);
        QCOMPARE(ui::app::DocumentArguments(arguments), documents);
    }

    void aLaterCopyHandsItsDocumentsToTheRunningOne() {
        const platform::InstanceLock lock =
            platform::InstanceLock::Acquire("vellora", path("run").toStdString());
        QCOMPARE(lock.outcome(), platform::InstanceLock::Outcome::Acquired);

        ui::main::ConvertDlgOptions options;
        options.rendererPath = VELLORA_TEST_RENDERER;
        options.tempRoot = path("tmp").toStdString();
        ui::main::CConvertDlg window(nullptr, options);
        QVERIFY(window.OnInitDialog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMinimized();
        ui::app::DocumentReceiver receiver;
        QVERIFY(receiver.Listen(QString::fromStdString(lock.socketPath())));
        ui::app::ForwardToWindow(receiver, window);

        const QString document = path("docs/Handed Over.xps");
        QVERIFY(testsupport::WriteXpsDocument(document.toStdString(),
                                              testsupport::StandardPages(1)));
        QVERIFY(testsupport::WriteXpsDocument(path("docs/Second.oxps").toStdString(),
                                              testsupport::StandardPages(1)));

        // Named relative to the later copy's own folder.
        QProcess* later = Start({"Handed Over.xps"});
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(later->state() == QProcess::NotRunning, 15000);
        // It ends soon: it runs no window of its own and does not hang.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(later->readAllStandardError(), QByteArray());
        QCOMPARE(later->readAllStandardOutput(), QByteArray());

        QTRY_COMPARE(window.FileList()->EntryCount(), 1);
        QCOMPARE(window.FileList()->EntryPath(0), document);
        QTRY_VERIFY(!window.isMinimized());

        // A folder gives its documents, but the one listed already only once; a bare launch
        // only brings the window forward.
        later = Start({path("docs")});
        QTRY_VERIFY_WITH_TIMEOUT(later->state() == QProcess::NotRunning, 15000);
        QTRY_COMPARE(window.FileList()->EntryCount(), 2);
        QCOMPARE(window.FileList()->EntryPath(1), path("docs/Second.oxps"));
        later = Start({});
        QTRY_VERIFY_WITH_TIMEOUT(later->state() == QProcess::NotRunning, 15000);
        QCOMPARE(later->exitCode(), 0);
        QTest::qWait(200);
        QCOMPARE(window.FileList()->EntryCount(), 2);
    }

    // A launch that comes while the running window closes is refused there and opens a window
    // of its own as soon as the closing copy lets go of the lock; that window then takes the
    // launches after it.
    void aLaunchDuringACloseTakesOver() {
        platform::InstanceLock lock =
            platform::InstanceLock::Acquire("vellora", path("run").toStdString());
        QCOMPARE(lock.outcome(), platform::InstanceLock::Outcome::Acquired);
        const QString socket = QString::fromStdString(lock.socketPath());
        ui::main::ConvertDlgOptions options;
        options.rendererPath = VELLORA_TEST_RENDERER;
        options.tempRoot = path("tmp").toStdString();
        auto window = std::make_unique<ui::main::CConvertDlg>(nullptr, options);
        QVERIFY(window->OnInitDialog());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        ui::app::DocumentReceiver receiver;
        QVERIFY(receiver.Listen(socket));
        ui::app::ForwardToWindow(receiver, *window);

        QVERIFY(testsupport::WriteXpsDocument(path("docs/Other.xps").toStdString(),
                                              testsupport::StandardPages(1)));
        // The window is closing: it takes nothing more and its socket goes.
        window->close();
        QVERIFY(window->IsClosing());
        QVERIFY(!QFile::exists(socket));
        QProcess* later = Start({"Other.xps"});
        QTest::qWait(1500);
        QCOMPARE(later->state(), QProcess::Running);  // waiting for the lock, not gone
        QCOMPARE(window->FileList()->EntryCount(), 0);

        // The closing copy ends: the later one takes the lock and listens in its place.
        window.reset();
        lock.Release();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 15000);
        QCOMPARE(later->state(), QProcess::Running);
        QProcess* third = Start({});
        QTRY_VERIFY_WITH_TIMEOUT(third->state() == QProcess::NotRunning, 15000);
        QCOMPARE(third->exitCode(), 0);
        QCOMPARE(later->state(), QProcess::Running);
        later->terminate();
        QTRY_VERIFY_WITH_TIMEOUT(later->state() == QProcess::NotRunning, 15000);
        QCOMPARE(later->exitCode(), 0);
    }

    // A window that is asking whether to close refuses; once it stays open it takes the same
    // message again.
    void aWindowAskingToCloseRefusesThenTakes() {
        platform::InstanceLock lock =
            platform::InstanceLock::Acquire("vellora", path("run").toStdString());
        QCOMPARE(lock.outcome(), platform::InstanceLock::Outcome::Acquired);
        ui::main::ConvertDlgOptions options;
        options.rendererPath = VELLORA_TEST_RENDERER;
        options.tempRoot = path("tmp").toStdString();
        ui::main::CConvertDlg window(nullptr, options);
        QVERIFY(window.OnInitDialog());
        ui::app::DocumentReceiver receiver;
        QVERIFY(receiver.Listen(QString::fromStdString(lock.socketPath())));
        bool closing = true;
        receiver.SetTaking([&closing] { return !closing; });
        QStringList received;
        connect(&receiver, &ui::app::DocumentReceiver::documentsReceived,
                [&received](const QStringList& paths) { received += paths; });
        QVERIFY(testsupport::WriteXpsDocument(path("docs/Asked.xps").toStdString(),
                                              testsupport::StandardPages(1)));
        QProcess* later = Start({"Asked.xps"});
        QTest::qWait(1000);
        QCOMPARE(later->state(), QProcess::Running);
        QVERIFY(received.isEmpty());
        closing = false;
        QTRY_VERIFY_WITH_TIMEOUT(later->state() == QProcess::NotRunning, 15000);
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(received, QStringList{path("docs/Asked.xps")});
    }

private:
    QString path(const QString& relative) const { return sandbox_->Path(relative); }

    QProcess* Start(const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(sandbox_->ProgramEnvironment());
        process->setWorkingDirectory(path("docs"));
        process->start(QStringLiteral(VELLORA_PROGRAM), arguments);
        process->waitForStarted(10000);
        processes_.push_back(std::move(process));
        return processes_.back().get();
    }

    std::unique_ptr<uitest::WindowSandbox> sandbox_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

QTEST_MAIN(HandoverTest)
#include "HandoverTest.moc"
