#include "ui/app/CConvertApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>

#include "platform/InstanceLock.h"
#include "platform/PrivateTempDir.h"
#include "ui/app/DocumentHandover.h"
#include "ui/app/TerminationWatcher.h"
#include "ui/main/CConvertDlg.h"

namespace ui::app {

namespace {

// How long a later copy tries to reach the running one, which may be starting still.
constexpr std::chrono::seconds kHandOverPatience{5};
// How long it waits for a closing copy to let go of the lock before it opens a window of its
// own beside it (one that takes no documents from later launches).
constexpr std::chrono::seconds kTakeOverPatience{30};
// Between two tries at a closing copy.
constexpr std::chrono::milliseconds kRetryPause{100};

// Hands this copy's documents to the running copy, if there is one that takes them: true when
// it did, and this copy has nothing more to do. A running copy that is closing refuses them;
// then this copy waits for its lock and, once it has it, opens the window itself. `lock` is
// the lock this copy ends up with.
bool HandedToRunningCopy(int& argc, char** argv, platform::InstanceLock& lock) {
    if (lock.outcome() != platform::InstanceLock::Outcome::HeldElsewhere) {
        return false;
    }
    // This copy shows nothing while it only hands over, and needs no display for it.
    const QCoreApplication core(argc, argv);
    const QStringList documents = DocumentArguments(QCoreApplication::arguments().mid(1));
    QElapsedTimer clock;
    clock.start();
    std::chrono::milliseconds patience = kHandOverPatience;
    while (lock.outcome() == platform::InstanceLock::Outcome::HeldElsewhere) {
        const HandOverResult result =
            HandOverDocuments(QString::fromStdString(lock.socketPath()), documents, patience);
        patience = kRetryPause;
        if (result == HandOverResult::Taken) {
            return true;
        }
        if (clock.elapsed() > std::chrono::milliseconds(kTakeOverPatience).count()) {
            // The running copy neither takes documents nor ends: a window of this copy's own
            // holds them rather than losing them.
            return false;
        }
        QThread::msleep(static_cast<unsigned long>(kRetryPause.count()));
        lock = platform::InstanceLock::Acquire(platform::InstanceLock::ProgramBaseName());
    }
    return false;
}

}  // namespace

int CConvertApp::Run(int argc, char** argv) {
    // Before anything else, and before any window exists: is this program already running?
    platform::InstanceLock lock =
        platform::InstanceLock::Acquire(platform::InstanceLock::ProgramBaseName());
    if (HandedToRunningCopy(argc, argv, lock)) {
        return 0;
    }

    // The folder the page bitmaps go to; removed with its contents when the program ends.
    const platform::PrivateTempDir temporaryFolder;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelquin Vellora"));
    QApplication::setOrganizationName(QStringLiteral("Pelquin"));
    QApplication::setApplicationVersion(QStringLiteral(VELLORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.pelquin.Vellora"));
    {
        ui::main::ConvertDlgOptions options;
        options.documents = DocumentArguments(QApplication::arguments().mid(1));
        ui::main::CConvertDlg dialog(nullptr, options);
        const TerminationWatcher watcher;
        QObject::connect(&watcher, &TerminationWatcher::terminationRequested, &dialog,
                         &ui::main::CConvertDlg::EndSession);
        if (!dialog.OnInitDialog()) {
            return 0;
        }
        DocumentReceiver receiver;
        if (lock.outcome() == platform::InstanceLock::Outcome::Acquired) {
            receiver.Listen(QString::fromStdString(lock.socketPath()));
        }
        ForwardToWindow(receiver, dialog);
        dialog.exec();
    }
    return 0;
}

}  // namespace ui::app
