#include "ui/app/CConvertApp.h"

#include <QApplication>

#include "platform/InstanceLock.h"
#include "platform/PrivateTempDir.h"
#include "ui/app/TerminationWatcher.h"
#include "ui/main/CConvertDlg.h"

namespace app {

int CConvertApp::Run(int argc, char** argv) {
    // Before anything else, and before any window exists: is this program already running?
    const platform::InstanceLock lock =
        platform::InstanceLock::Acquire(platform::InstanceLock::ProgramBaseName());
    if (lock.outcome() == platform::InstanceLock::Outcome::HeldElsewhere) {
        return 0;
    }

    // The folder the page bitmaps go to; removed with its contents when the program ends.
    const platform::PrivateTempDir temporaryFolder;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelquin Vellora"));
    QApplication::setOrganizationName(QStringLiteral("Pelquin"));
    QApplication::setApplicationVersion(QStringLiteral(VELLORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vellora"));
    {
        mainwindow::CConvertDlg dialog;
        const TerminationWatcher watcher;
        QObject::connect(&watcher, &TerminationWatcher::terminationRequested, &dialog,
                         &mainwindow::CConvertDlg::EndSession);
        dialog.DoModal();
    }
    return 0;
}

}  // namespace app
