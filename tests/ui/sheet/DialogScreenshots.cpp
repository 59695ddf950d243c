// Opens the settings sheet on each of its pages, the About box and the bare main-window
// template, and saves a PNG of each into the folder named on the command line, so that a person
// can check alignment, fonts and clipping on a real display.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include "resources/templates/MainWindowTemplate.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileStore.h"
#include "ui/about/AboutDialog.h"
#include "ui/dialog/DialogBuilder.h"
#include "ui/sheet/PropSheet.h"

namespace {

bool Save(QWidget& widget, const QDir& folder, const QString& name) {
    QApplication::processEvents();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const bool saved = widget.grab().save(path, "PNG");
    QTextStream(stdout) << (saved ? "saved " : "FAILED ") << path << Qt::endl;
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: " << argv[0] << " <output folder>" << Qt::endl;
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << folder.path() << Qt::endl;
        return 1;
    }
    bool allSaved = true;

    // The sheet reads its defaults from an empty profile that nothing writes to.
    QTemporaryDir scratch;
    const std::string profile = QDir(scratch.path()).filePath("Profile.ini").toStdString();
    const settings::ConvertSettings record =
        settings::ReadSettings(settings::ProfileStore(profile));
    ui::sheet::CMyPropSheet sheet(nullptr);
    ui::sheet::AddStandardPages(sheet, record, profile);
    sheet.show();
    for (int i = 0; i < sheet.PageCount(); ++i) {
        sheet.SetCurrentPage(i);
        allSaved &= Save(sheet, folder,
                         QStringLiteral("sheet-%1-%2")
                             .arg(i + 1, 2, 10, QLatin1Char('0'))
                             .arg(sheet.Tabs()->tabText(i).toLower()));
    }
    sheet.reject();

    ui::about::CAboutDlg about(nullptr);
    about.show();
    allSaved &= Save(about, folder, QStringLiteral("about"));
    about.reject();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Pelquin Vellora"));
    ui::dialog::DialogBuilder(resources::templates::MainWindowTemplate()).Build(&window);
    window.show();
    allSaved &= Save(window, folder, QStringLiteral("template-102"));

    return allSaved ? 0 : 1;
}
