// The finished program as separate processes: one running copy per program-file name.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <memory>

#include "tests/ui/support/WindowSandbox.h"

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        sandbox_ = std::make_unique<uitest::WindowSandbox>();
        QVERIFY(sandbox_->IsValid());
    }
    void cleanup() {
        for (const auto& process : processes_) {
            process->kill();
            process->waitForFinished(5000);
        }
        processes_.clear();
        sandbox_.reset();
    }

    void oneRunningCopyPerProgramName() {
        QProcess* first = Start(QStringLiteral(VELLORA_PROGRAM));
        QVERIFY(WaitUntilUp(*first));

        // A second copy under the same name ends at once, without a word.
        QProcess* second = Start(QStringLiteral(VELLORA_PROGRAM));
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(second->readAllStandardError(), QByteArray());
        QVERIFY(IsRunning(*first));

        // The same program under another file name runs beside the first.
        const QString copy = ProgramCopy(QStringLiteral("vellora-copy"));
        QVERIFY(!copy.isEmpty());
        QProcess* other = Start(copy);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path("run/vellora-copy.lock")), 15000);
        QVERIFY(IsRunning(*other));
        QTest::qWait(1000);
        QVERIFY(IsRunning(*other));

        // The first copy ends without any clean-up: the name is free again.
        first->kill();
        QVERIFY(first->waitForFinished(5000));
        QProcess* third = Start(QStringLiteral(VELLORA_PROGRAM));
        QTest::qWait(2000);
        QVERIFY(IsRunning(*third));
        QVERIFY(IsRunning(*other));
    }

    // Stopped from outside, the program leaves through its window's own way out: the output
    // choice is saved and its private temporary folder is gone.
    void aTerminationRequestEndsTheProgramCleanly() {
        QProcess* program = Start(QStringLiteral(VELLORA_PROGRAM));
        QVERIFY(WaitUntilUp(*program));
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(path("tmp")).isEmpty(), 10000);
        program->terminate();
        QVERIFY(program->waitForFinished(15000));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        QVERIFY(QDir(path("tmp")).isEmpty());
        QVERIFY(QFileInfo(path("config/Pelquin/Vellora/Profile.ini")).size() > 0);
    }

private:
    QString path(const QString& relative) const { return sandbox_->Path(relative); }

    QProcess* Start(const QString& program) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(sandbox_->ProgramEnvironment());
        process->start(program, {});
        process->waitForStarted(10000);
        processes_.push_back(std::move(process));
        return processes_.back().get();
    }

    static bool IsRunning(const QProcess& process) { return process.state() == QProcess::Running; }

    // The window is up once the profile's folder exists: that comes after the lock.
    bool WaitUntilUp(QProcess& process) {
        for (int i = 0; i < 300 && IsRunning(process); ++i) {
            if (QFileInfo(path("config/Pelquin/Vellora")).isDir()) {
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

    // A copy of the program under another name, with the shared libraries reachable from it
    // as they are from the original.
    QString ProgramCopy(const QString& name) {
        const QFileInfo program(QStringLiteral(VELLORA_PROGRAM));
        if (!QDir().mkpath(path("bin")) ||
            !QFile::link(program.dir().absoluteFilePath(QStringLiteral("../lib")), path("lib"))) {
            return {};
        }
        const QString copy = path("bin/") + name;
        if (!QFile::copy(program.absoluteFilePath(), copy)) {
            return {};
        }
        return copy;
    }

    std::unique_ptr<uitest::WindowSandbox> sandbox_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

QTEST_MAIN(ProgramTest)
#include "ProgramTest.moc"
