#include "ui/app/CConvertApp.h"

#include <QApplication>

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

}  // namespace

int CConvertApp::Run(int argc, char** argv) {
    // Before anything else, and before any window exists: is this program already running?
    const platform::InstanceLock lock =
        platform::InstanceLock::Acquire(platform::InstanceLock::ProgramBaseName());
    if (lock.outcome() == platform::InstanceLock::Outcome::HeldElsewhere) {
        // The running copy lists this copy's documents and comes forward; this one shows
        // nothing and needs no display.
        const QCoreApplication core(argc, argv);
        HandOverDocuments(QString::fromStdString(lock.socketPath()),
                          DocumentArguments(QCoreApplication::arguments().mid(1)),
                          kHandOverPatience);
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
