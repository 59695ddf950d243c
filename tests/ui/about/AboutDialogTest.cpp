/*
 * Drives the About dialog through Qt Test and checks its texts, layout, help button, web link and
 * keys. Before each test, init() routes file and https addresses to catcher_, so a click that
 * would open a page ends up in a list the test can compare; cleanup() removes the handlers again.
 * Each test builds its own dialog and finds the controls by object name, the decimal form of their
 * template ids.
 */
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "resources/templates/AboutTemplate.h"
#include "ui/about/AboutDialog.h"
#include "ui/controls/HyperLink.h"
#include "ui/dialog/DialogUnits.h"

using ui::about::CAboutDlg;
namespace ids = resources::templates::about;

// Receives the addresses the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Qt calls this by the name given to setUrlHandler, so it must stay a slot taking one QUrl. A
    // rename would still compile and fail only at run time.
    void open(const QUrl& url) { opened.append(url); }
};

class AboutDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test treats these private slots as the test list, except init() and cleanup(), which it
    // runs around each test.
    void init();
    void cleanup();
    void showsNameVersionAndLink();
    void helpOpensThePageEachTimeAndStaysOpen();
    void helpWithoutAnyViewerSaysWhatItCouldNotOpen();
    void enterPressesNothingAndEscCloses();
    void linkOpensTheWebSite();
    void namesTheLicenceAndTheLibrariesInFull();

private:
    UrlCatcher catcher_;
};

void AboutDialogTest::init() {
    // The same catcher_ serves every test, so addresses left by the previous one would spoil the
    // counts.
    catcher_.opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher_, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher_, "open");
}

void AboutDialogTest::cleanup() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void AboutDialogTest::showsNameVersionAndLink() {
    CAboutDlg dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About..."));
    auto* name = dialog.findChild<QLabel*>(QString::number(ids::kProductName));
    auto* version = dialog.findChild<QLabel*>(QString::number(ids::kVersion));
    auto* link = dialog.findChild<ui::controls::CHyperLink*>(QString::number(ids::kLink));
    // findChild gives null for a missing name or another type, and QVERIFY leaves the test before
    // the pointers are used.
    QVERIFY(name && version && link);
    QCOMPARE(name->text(), QStringLiteral("Pelquin Vellora"));
    QCOMPARE(version->text(), QStringLiteral("Version: 8.9.5"));
    QCOMPARE(link->Url(), QStringLiteral("https://www.pelquin.example/"));
    QCOMPARE(link->text(), link->Url());
    // A link narrower than its size hint would cut off the address.
    QVERIFY(link->width() >= link->sizeHint().width());

    // Expected sizes are worked out from the dialog's own font, so the checks hold whatever font
    // the machine provides.
    const ui::dialog::DialogUnits units = ui::dialog::MeasureDialogUnits(dialog.font());
    QCOMPARE(dialog.size(), units.ToPixels(297, 129));
    QCOMPARE(version->geometry(), units.ToPixels(35, 20, 190, 8));
    QVERIFY(dialog.HelpFilePath().endsWith(QStringLiteral("/help.html")));
}

void AboutDialogTest::helpOpensThePageEachTimeAndStaysOpen() {
    // No help.html is written here. The test compares the address passed on, and the handler opens
    // nothing.
    QTemporaryDir folder;
    const QString page = QDir(folder.path()).filePath(QStringLiteral("help.html"));
    CAboutDlg dialog(nullptr);
    dialog.SetHelpFilePath(page);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* help = dialog.findChild<QPushButton*>(QString::number(ids::kHelp));
    QVERIFY(help);
    QTest::mouseClick(help, Qt::LeftButton);
    // The second click shows that the first neither closed the dialog nor used up the button.
    QTest::mouseClick(help, Qt::LeftButton);
    QCOMPARE(catcher_.opened.size(), 2);
    QCOMPARE(catcher_.opened.at(0), QUrl::fromLocalFile(page));
    QCOMPARE(catcher_.opened.at(1), QUrl::fromLocalFile(page));
    QVERIFY(dialog.isVisible());
}

void AboutDialogTest::helpWithoutAnyViewerSaysWhatItCouldNotOpen() {
    // Without a handler the test platform has nothing that opens files.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    CAboutDlg dialog(nullptr);
    dialog.SetHelpFilePath(QStringLiteral("/opt/vellora/help.html"));
    QString title;
    QString text;
    // The timer is set before OnHelp because it must fire while the message box keeps that call
    // waiting. The lambda copies the texts and closes the box so that OnHelp can return. If it
    // finds no box, both strings stay empty and the comparisons fail.
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->close();
        }
    });
    dialog.OnHelp();
    QCOMPARE(title, QStringLiteral("Pelquin Vellora"));
    QCOMPARE(text, QStringLiteral("Could not open /opt/vellora/help.html: the desktop has no "
                                  "application for it."));
}

void AboutDialogTest::enterPressesNothingAndEscCloses() {
    CAboutDlg dialog(nullptr);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* help = dialog.findChild<QPushButton*>(QString::number(ids::kHelp));
    QVERIFY(help);
    QVERIFY(!help->isDefault());
    // With the focus on the button itself, Return would click it if it were auto-default, so
    // checking isDefault() alone would not be enough.
    help->setFocus();

    QTest::keyClick(help, Qt::Key_Return);
    QVERIFY(catcher_.opened.isEmpty());
    QVERIFY(dialog.isVisible());

    // The spy must exist before Escape is sent, or the signal would go uncounted.
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!dialog.isVisible());
}

void AboutDialogTest::linkOpensTheWebSite() {
    CAboutDlg dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* link = dialog.findChild<ui::controls::CHyperLink*>(QString::number(ids::kLink));
    QVERIFY(link);
    // The click lands near the link's top-left corner, in the link's own coordinates, rather than
    // at the centre QTest would pick.
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCOMPARE(catcher_.opened.size(), 1);
    QCOMPARE(catcher_.opened.front(), QUrl(QStringLiteral("https://www.pelquin.example/")));
    QVERIFY(link->IsVisited());
}

// The text area carries the notices the licence asks an interactive program to show: the
// licence, the absence of warranty, where its text is, and the libraries linked in with their
// licences. All of it must be readable in the dialog's fixed size, above the web link.
void AboutDialogTest::namesTheLicenceAndTheLibrariesInFull() {
    CAboutDlg dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* licence = dialog.findChild<QLabel*>(QString::number(ids::kLicence));
    auto* link = dialog.findChild<ui::controls::CHyperLink*>(QString::number(ids::kLink));
    QVERIFY(licence && link);
    const QString text = licence->text();
    for (const char* expected :
         {"GNU Affero General Public License", "AGPL-3.0-or-later", "no warranty",
          "/usr/share/doc/vellora/copyright", "MuPDF (AGPL-3.0-or-later)", "Qt (LGPL-3.0)",
          "libjpeg-turbo", "libpng", "libtiff", "giflib", "OpenJPEG", "zlib", "FreeType",
          "HarfBuzz", "jbig2dec", "MuJS", "Gumbo"}) {
        // The expected text doubles as the failure message, so a failing run names the notice that
        // is absent.
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }
    QVERIFY(licence->wordWrap());
    // Compares the height the wrapped text needs at the label's present width with the height it
    // has. A longer notice or a larger font can break this while every text above is still found.
    QVERIFY2(licence->heightForWidth(licence->width()) <= licence->height(),
             "the licence text is cut off");
    // bottom() is the last row inside the rectangle, top + height - 1. A label at 10 with height
    // 20 ends at 29, so a link starting at 30 touches it without overlapping and passes.
    QVERIFY(licence->geometry().bottom() < link->geometry().top());
    QVERIFY(dialog.rect().contains(licence->geometry()));
}

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// classes are defined in a source file.
QTEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
