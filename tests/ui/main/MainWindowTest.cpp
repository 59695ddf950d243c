// The main window as a whole: start-up, the state of its controls, keys, closing, and
// conversions run through it with the real renderer and engine.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

#include "common/OutputFormats.h"
#include "common/ProductWords.h"
#include "resources/templates/MainWindowTemplate.h"
#include "resources/templates/SheetPageTemplates.h"
#include "settings/ProfileStore.h"
#include "tests/support/TestDocuments.h"
#include "tests/ui/main/ModalCatcher.h"
#include "tests/ui/main/UrlRecorder.h"
#include "tests/ui/support/WindowSandbox.h"
#include "ui/controls/IconRegistry.h"
#include "ui/controls/ThemedButton.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/ProblemsDialog.h"
#include "ui/sheet/PropSheet.h"

using ui::main::CConvertDlg;

namespace {

namespace ids = resources::templates::main_window;
namespace icon = common::words::icon;

// Whether the control's icon shows the picture of an icon resource.
bool ShowsIcon(const ui::controls::CStyledButton* button, int iconId) {
    // Both pictures are asked for at the same 24 x 24 size, because images of different sizes
    // never compare equal and the check would then fail on size instead of on the picture.
    const QImage shown = button->ActiveIcon().pixmap(QSize(24, 24)).toImage();
    const QImage expected =
        ui::controls::IconRegistry::Load(iconId).pixmap(QSize(24, 24)).toImage();
    // Two null images compare equal, so without the null check a button with no icon would match a
    // resource that failed to load.
    return !shown.isNull() && shown == expected;
}

}  // namespace

// Qt Test runs each private slot as a test of its own, with init before it and cleanup after it,
// so no test sees the profile or files of another. The helpers below are plain private methods and
// are not run as tests. A test makes a window, calls OnInitDialog itself, works the controls and
// then waits with the QTRY macros, which keep handling events while they poll. A failed QVERIFY or
// QCOMPARE returns only from the function it stands in.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Everything the window keeps or makes goes below the test's own folder.
        sandbox_ = std::make_unique<uitest::WindowSandbox>();
        // A failed check returns from init here, so Enter is not called on a sandbox that could
        // not be made.
        QVERIFY(sandbox_->IsValid());
        sandbox_->Enter();
    }
    // The windows are locals of the tests and are destroyed when a test returns, which is before
    // cleanup runs. So the folders below the sandbox are still there while a window is being taken
    // down.
    void cleanup() { sandbox_.reset(); }

    // The renderer is the job's to load. Without it the window still starts; a job fails every
    // document with the reason, one message says it, and nothing is written.
    void withoutTheRendererTheJobSaysWhyInOneMessage() {
        // Made before the window, so it is in place during the whole of start-up and is destroyed
        // after the window.
        ModalCatcher catcher;
        CConvertDlg window(nullptr, Options("/nonexistent/libpagerip.so"));
        // Starting up succeeds with a renderer path that leads nowhere. That shows the library is
        // not touched until a job needs it.
        QVERIFY(window.OnInitDialog());
        QCOMPARE(window.ProfilePath(), sandbox_->ProfilePath().toStdString());
        SelectOutputFolder(window, path("out/"));
        window.FileList()->AddChosenFiles({WriteDocument("a.xps", 1), WriteDocument("b.xps", 2)});
        window.Button(CConvertDlg::kStartStop)->click();
        // The macro handles events between its looks, so the window goes on working while the test
        // waits. A plain QVERIFY would look once, right after the click, and fail.
        QTRY_VERIFY_WITH_TIMEOUT(!window.IsConverting(), 60000);
        window.WaitForWorker();
        QTRY_COMPARE(catcher.seen.size(), 1);
        QCOMPARE(catcher.seen[0].title, QString("Pelquin Vellora"));
        QCOMPARE(catcher.seen[0].icon, QMessageBox::Critical);
        QVERIFY2(catcher.seen[0].text.startsWith(
                     "The documents cannot be converted: cannot load libpagerip.so: "
                     "/nonexistent/libpagerip.so"),
                 qPrintable(catcher.seen[0].text));
        // Both rows must carry the reason themselves, in the status column's tooltip, although the
        // message box appears once.
        for (int index : {0, 1}) {
            QCOMPARE(window.FileList()->EntryStatus(index), QString("Failed"));
            const QString reason = window.FileList()->topLevelItem(index)->toolTip(ui::main::CFileList::kStatusColumn);
            QVERIFY2(reason.startsWith("cannot load libpagerip.so"), qPrintable(reason));
        }
        QCOMPARE(window.SummaryPane()->text(), QString("0 succeeded, 2 failed"));
        // Hidden files are listed too, so a leftover with a leading dot would also be found. The
        // check holds as well if the folder was never made, since the list of a missing folder is
        // empty.
        QVERIFY(QDir(path("out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
        CheckIdle(window, true);
        // One message for the job, not one per document.
        QTest::qWait(200);
        // The wait above is needed because the earlier QTRY_COMPARE stops as soon as one message
        // is there. A second one arriving a little later would pass unnoticed without this second
        // look.
        QCOMPARE(catcher.seen.size(), 1);
    }

    void startUpWithoutAProfile() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        QCOMPARE(window.windowTitle(), QString("Pelquin Vellora"));
        QCOMPARE(window.ProfilePath(), path("config/Pelquin/Vellora/Profile.ini").toStdString());
        // Start-up makes the folder for the profile but not the profile itself, so a window that
        // has only been started leaves no settings behind.
        QVERIFY(QFileInfo(path("config/Pelquin/Vellora")).isDir());
        QVERIFY(!QFileInfo::exists(path("config/Pelquin/Vellora/Profile.ini")));

        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowMaximizeButtonHint);
        // The first start: 960 x 600, held within the screen (the test platform's is 800 x 600),
        // never below the template's size, which stays the least.
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        // With 800 x 600 available, the width is max(704, min(960, 800)) = 800 and the height
        // max(421, min(600, 600)) = 600. On a screen narrower than 704 the outer max wins and the
        // window is wider than the screen.
        QCOMPARE(window.size(), QSize(std::max(704, std::min(960, screen.width())),
                                      std::max(421, std::min(600, screen.height()))));
        QCOMPARE(window.minimumSize(), window.Controls().ClientSize());
        // A window of fixed size would have a maximum equal to its size, so a large maximum shows
        // that it can be enlarged.
        QVERIFY(window.maximumSize().width() > 4000);
        QVERIFY(window.acceptDrops());

        QCOMPARE(window.Type(), 0);
        // The mode is the index in the output mode list: 0 leaves the folder controls off, 1
        // converts to the specified directory. The type is likewise the index in the format list.
        QCOMPARE(window.Mode(), 1);
        QCOMPARE(combo(window, ids::kFormat)->currentText(), QString("JPEG Files(*.jpg)"));
        QCOMPARE(combo(window, ids::kOutputMode)->currentText(),
                 QString("Convert to the specified directory"));
        // The output folder is kept with its ending slash. The tests that set one pass it the same
        // way and compare the stored text exactly.
        QVERIFY(window.Output().ends_with("/My Doc/"));
        QCOMPARE(edit(window, ids::kOutputFolder)->text(), QString::fromStdString(window.Output()));
        QCOMPARE(window.Settings().xdpi, 72);
        QCOMPARE(window.Settings().Colour(common::formats::Format::Gif), std::string("256 Color"));
        QCOMPARE(window.FileList()->columnCount(), 5);
        QCOMPARE(window.FileList()->EntryCount(), 0);

        QVERIFY(ShowsIcon(window.Button(CConvertDlg::kAddFiles), icon::kAddFiles));
        QVERIFY(ShowsIcon(window.Button(CConvertDlg::kAddFolder), icon::kAddFolder));
        QVERIFY(ShowsIcon(window.Button(CConvertDlg::kRemove), icon::kRemove));
        QVERIFY(ShowsIcon(window.Button(CConvertDlg::kSettings), icon::kSettings));
        QVERIFY(ShowsIcon(window.Button(CConvertDlg::kStartStop), icon::kStart));
        QVERIFY(ShowsIcon(window.Button(CConvertDlg::kHelp), icon::kHelp));
        QCOMPARE(window.Button(CConvertDlg::kStartStop)->Layout(), ui::controls::IconLayout::Above);
        QVERIFY(!window.Button(CConvertDlg::kHelp)->FlatEdge());
        // The help button has no theme library, while Add Files must have one. Checking both keeps
        // the test from passing when the themes are missing altogether.
        QCOMPARE(window.Button(CConvertDlg::kHelp)->ThemeLibrary(), nullptr);
        QVERIFY(window.Button(CConvertDlg::kAddFiles)->ThemeLibrary() != nullptr);
    }

    // The stored output choice comes back, and the mode decides the folder controls.
    void storedChoiceAndTheOutputMode() {
        settings::ProfileStore store(path("config/Pelquin/Vellora/Profile.ini").toStdString());
        // In startUpWithoutAProfile the window makes this folder, but here there is no window yet,
        // so the test makes it before writing. The values must be in the file before OnInitDialog,
        // which is where they are read.
        QVERIFY(QDir().mkpath(path("config/Pelquin/Vellora")));
        store.WriteString("Set", "type", "3");
        store.WriteString("Set", "mode", "0");
        store.WriteString("Set", "output", path("out/").toStdString());
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        QCOMPARE(window.Type(), 3);
        QCOMPARE(window.Mode(), 0);
        QVERIFY(!control(window, ids::kBrowse)->isEnabled());
        QVERIFY(!control(window, ids::kExplore)->isEnabled());
        // In mode 0 the box is empty although an output folder is stored. The stored value shows
        // again only when the mode goes to 1.
        QCOMPARE(edit(window, ids::kOutputFolder)->text(), QString());

        combo(window, ids::kOutputMode)->setCurrentIndex(1);
        // Setting the index from code does not emit the signal a user's choice gives, activated,
        // so the test calls the handler itself. The same goes for each change of mode below.
        window.OnOutputModeChanged();
        QVERIFY(control(window, ids::kBrowse)->isEnabled());
        QVERIFY(control(window, ids::kExplore)->isEnabled());
        QCOMPARE(edit(window, ids::kOutputFolder)->text(), path("out/"));

        combo(window, ids::kOutputMode)->setCurrentIndex(0);
        window.OnOutputModeChanged();
        QCOMPARE(edit(window, ids::kOutputFolder)->text(), QString());
        // Going back to mode 0 empties the box but not the window's stored output, so switching
        // the mode to and fro does not lose the folder.
        QCOMPARE(window.Output(), path("out/").toStdString());

    }

    // Explore makes a folder that does not exist yet and opens it; when the folder cannot be
    // made, or the desktop has nothing to open it with, a message says so.
    void exploreNeverFailsSilently() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        SelectOutputFolder(window, path("out/new/"));
        {
            // The recorder takes the URLs only inside this block. After it, the last part of the
            // test meets a desktop with nothing to open a folder with.
            UrlRecorder opened;
            ModalCatcher catcher(&window);
            window.OnExplore();
            QVERIFY(QFileInfo(path("out/new")).isDir());
            QCOMPARE(opened.urls.size(), 1);
            QCOMPARE(QDir::cleanPath(opened.urls[0].toLocalFile()), path("out/new"));
            QVERIFY(catcher.seen.isEmpty());

            // A plain file stands where a parent folder is needed, so making "file/out/" below it
            // fails whatever rights the tests run with. Taking away write permission would not
            // stop a test run as root.
            QFile blocker(path("file"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            SelectOutputFolder(window, path("file/out/"));
            window.OnExplore();
            // Still the one URL of the first call: a folder that could not be made is not passed
            // on to the desktop.
            QCOMPARE(opened.urls.size(), 1);
            QTRY_COMPARE(catcher.seen.size(), 1);
            QCOMPARE(catcher.seen[0].icon, QMessageBox::Warning);
            QVERIFY2(catcher.seen[0].text.startsWith("The folder " + path("file/out/") +
                                                     " could not be created: "),
                     qPrintable(catcher.seen[0].text));
        }
        // No file manager at all (the test platform has none): the folder is named.
        ModalCatcher catcher(&window);
        // This folder exists since the first part of the test, so making it cannot fail and the
        // message can come only from the opening.
        SelectOutputFolder(window, path("out/new/"));
        window.OnExplore();
        QTRY_COMPARE(catcher.seen.size(), 1);
        QCOMPARE(catcher.seen[0].text, "Could not open " + path("out/new/") +
                                           ": the desktop has no application for it.");
    }

    // The window grows: the list and the preview share the room across (60 : 40), the list
    // takes it downwards, the format and output frame's lists and the folder box stretch, the
    // other controls keep their distances to the window's nearest corner. Closed and opened
    // again, the window comes back at the size and place it was left at.
    void aWindowThatGrows() {
        // Kept outside the block because the first window must be closed and destroyed before the
        // second one starts and reads what it left.
        QPoint leftAt;
        {
            CConvertDlg window(nullptr, Options());
            QVERIFY(window.OnInitDialog());
            // The first start takes its size from the screen. Going to the minimum gives a known
            // starting size and makes the later check, that the window gets no smaller,
            // meaningful.
            window.resize(window.minimumSize());
            window.FileList()->AddChosenFiles({WriteDocument("a.xps", 1)});
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QSize start = window.size();
            QCOMPARE(start, window.minimumSize());
            // A control with its place before the growth. The numbers given to moved and grown
            // below are positions in the list that follows, from 0 for the file list to 10 for the
            // save button, so a new control belongs at the end or the numbers shift.
            struct Place {
                QWidget* widget;
                QRect rect;
            };
            QList<Place> before;
            for (QWidget* widget :
                 {control(window, ids::kFileList), control(window, ids::kStartStop),
                  control(window, ids::kFormat), control(window, ids::kAddFiles),
                  control(window, ids::kHelp), control(window, ids::kFilesCount),
                  control(window, ids::kOutputFolder), control(window, ids::kBrowse),
                  static_cast<QWidget*>(window.Preview()), control(window, ids::kPresetList),
                  control(window, ids::kSavePreset)}) {
                before << Place{widget, widget->geometry()};
            }
            const QRect summaryBefore = window.SummaryPane()->geometry();

            // The growth is chosen to divide without a remainder: 60 : 40 of 300 is 180 and 120,
            // and half of it is 150. A width that needs rounding would make the exact comparisons
            // depend on where the odd pixel goes.
            const QSize growth(300, 200);
            window.resize(start + growth);
            // The window is on the screen, where a new size may take effect only after some
            // events, so the size is polled before any control is measured.
            QTRY_COMPARE(window.size(), start + growth);
            const auto moved = [&](int index) {
                return before[index].widget->geometry().topLeft() - before[index].rect.topLeft();
            };
            const auto grown = [&](int index) {
                return before[index].widget->size() - before[index].rect.size();
            };
            QCOMPARE(grown(0), QSize(180, 200));  // the list: 60 % across, all downwards
            QCOMPARE(moved(0), QPoint(0, 0));
            QCOMPARE(grown(8), QSize(120, 200));  // the preview: the rest
            // The preview moves by exactly the 180 the list beside it gained, and 180 + 120 uses
            // up the whole 300, so the gap between the two stays as it was.
            QCOMPARE(moved(8), QPoint(180, 0));
            QCOMPARE(moved(1), QPoint(300, 200));  // start: bottom-right
            QCOMPARE(grown(1), QSize(0, 0));
            QCOMPARE(moved(2), QPoint(0, 200));  // format list: half the growth across
            QCOMPARE(grown(2), QSize(150, 0));
            // The preset list starts 150 further right because the format list to its left took
            // that half. The same sum as for the list and the preview holds here: 150 + 150 = 300.
            QCOMPARE(moved(9), QPoint(150, 200));  // the preset list beside it: the other half
            QCOMPARE(grown(9), QSize(150, 0));
            QCOMPARE(moved(10), QPoint(300, 200));  // Save as...: at the frame's right end
            QCOMPARE(grown(10), QSize(0, 0));
            QCOMPARE(moved(3), QPoint(0, 0));    // add files: top-left
            QCOMPARE(moved(4), QPoint(300, 0));  // help: top-right
            QCOMPARE(moved(5), QPoint(0, 200));  // counter: bottom-left
            QCOMPARE(grown(5), QSize(0, 0));
            QCOMPARE(moved(6), QPoint(0, 200));  // output folder: stretches
            QCOMPARE(grown(6), QSize(300, 0));
            QCOMPARE(moved(7), QPoint(300, 200));  // browse: at the frame's right end
            // The four numbers go to left, top, right and bottom. The left edge stays, the right
            // one goes out by 300, and top and bottom both go down by 200, so the pane gets wider
            // but no taller.
            QCOMPARE(window.SummaryPane()->geometry(), summaryBefore.adjusted(0, 200, 300, 200));

            // The columns fill the list: no blank strip after the status column.
            QHeaderView* header = window.FileList()->header();
            // The header's length is the sum of its column widths. Equal to the viewport's width,
            // it leaves neither a blank strip nor a need to scroll sideways. It is polled because
            // the columns may be fitted after the resize.
            QTRY_COMPARE(header->length(), header->viewport()->width());

            // Smaller than the template it does not get.
            window.resize(start - QSize(100, 100));
            // QWidget::resize holds the size within the minimum at once, so no polling is needed
            // here.
            QCOMPARE(window.size(), start);
            // Only 40 x 30 above the minimum of 704 x 421, which gives 744 x 451. That fits on an
            // 800 x 600 screen, so the reopened window has no reason to be cut down.
            window.resize(start + QSize(40, 30));
            window.move(20, 10);
            // move places the window with its frame, while geometry leaves the frame out. The
            // place is therefore read back instead of being taken as (20, 10).
            leftAt = window.geometry().topLeft();
            window.close();
        }
        CConvertDlg again(nullptr, Options());
        QVERIFY(again.OnInitDialog());
        // The second window is never shown, so its size and place must already be set when
        // OnInitDialog returns.
        QCOMPARE(again.size(), again.minimumSize() + QSize(40, 30));
        QCOMPARE(again.geometry().topLeft(), leftAt);
    }

    // A document given to the program starts out listed; folders give their documents; what
    // comes from outside during a job waits for its end.
    void documentsFromOutside() {
        const QString report = WriteDocument("Report.oxps", 1);
        QVERIFY(QDir().mkpath(path("folder")));
        const QString inFolder = path("folder/In Folder.xps");
        QVERIFY(QFile::copy(report, inFolder));
        // The pause of 300 ms for the statuses keeps the job running long enough for another
        // document to be added in the middle of it.
        ui::main::ConvertDlgOptions options =
            Options(std::string(), std::chrono::milliseconds(300));
        QFile notes(path("notes.txt"));
        // The file has to exist and be readable, so that it is turned down for its content and not
        // for being missing.
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("a note") > 0);
        notes.close();
        // One of each kind: a document, a folder, a file that is no XPS document and a path that
        // does not exist. The first two give one entry each, the last two none.
        options.documents = {report, path("folder"), path("notes.txt"), path("missing.xps")};
        CConvertDlg window(nullptr, options);
        QVERIFY(window.OnInitDialog());
        QCOMPARE(window.FileList()->EntryCount(), 2);
        // The entries follow the order in which the paths were given, with the folder's document
        // in the folder's place.
        QCOMPARE(window.FileList()->EntryPath(0), report);
        QCOMPARE(window.FileList()->EntryPath(1), inFolder);
        QVERIFY(control(window, ids::kStartStop)->isEnabled());
        QCOMPARE(qobject_cast<QLabel*>(control(window, ids::kFilesCount))->text(),
                 QString("Files Count: 2"));
        // What was not listed is named in the window, each with why.
        auto* notListed = window.findChild<QMessageBox*>(CConvertDlg::kNotListedName);
        // The box is looked up by its object name after OnInitDialog has returned, so it does not
        // hold up the start of the window. It is closed below before the job begins.
        QVERIFY(notListed != nullptr);
        QCOMPARE(notListed->informativeText(),
                 path("notes.txt") + ": not a readable XPS document\n" + path("missing.xps") +
                     ": no such file or folder");
        notListed->close();

        SelectOutputFolder(window, path("out/"));
        window.Button(CConvertDlg::kStartStop)->click();
        // Checked right after the click with no events handled in between: the window counts as
        // converting as soon as the click returns.
        QVERIFY(window.IsConverting());
        // Listed at once, for the next run.
        window.AddDocuments({WriteDocument("Late.xps", 1)});
        QCOMPARE(window.FileList()->EntryCount(), 3);
        QCOMPARE(window.FileList()->EntryPath(2), path("Late.xps"));
        QCOMPARE(window.FileList()->EntryStatus(2), QString("Waiting (next run)"));
        QTRY_VERIFY_WITH_TIMEOUT(!window.IsConverting(), 60000);
        window.WaitForWorker();
        QCOMPARE(window.FileList()->EntryStatus(2), QString("Waiting (next run)"));
        // Two, although three are listed: the late document is not part of this run's count, and
        // its row keeps its waiting status after the end.
        QCOMPARE(window.SummaryPane()->text(), QString("2 succeeded, 0 failed"));
    }

    // At a job's end the first failure far down the list is brought into view and the
    // status bar says how the job went.
    void theEndOfAJobShowsTheFirstFailure() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ui::main::CFileList* list = window.FileList();
        QStringList documents;
        // Sixty rows are more than the list can show at once, which the check on row 47 before the
        // call makes sure of.
        for (int index = 0; index < 60; ++index) {
            documents << WriteDocument(QStringLiteral("a%1.xps").arg(index), 1);
        }
        list->AddChosenFiles(documents);
        for (int index = 0; index < 60; ++index) {
            // Two failures, so that a jump to the last one, 52, can be told from a jump to the
            // first, 47.
            list->SetEntryStatus(index, index == 47 || index == 52 ? "Failed" : "Succeed");
        }
        // Selecting the first row holds the list at its top, so a later view of row 47 must come
        // from JobEnded.
        list->SelectOnly(0);
        // The whole row must lie within the viewport. visualItemRect gives its place in the
        // viewport's own coordinates, so a row that is half cut off does not count as in view.
        const auto inView = [list](int index) {
            return list->viewport()->rect().contains(
                list->visualItemRect(list->topLevelItem(index)));
        };
        QVERIFY(!inView(47));
        job::JobSummary summary;
        summary.succeeded = 58;
        summary.failed = 2;
        // No job has run. The summary is made by hand and given to the same method that closes a
        // real run, and its 58 + 2 agrees with the sixty statuses set above.
        window.JobEnded(summary);
        QVERIFY(inView(47));
        QCOMPARE(window.SummaryPane()->text(), QString("58 succeeded, 2 failed"));
        QVERIFY(window.SummaryPane()->isVisible());

        summary = {};
        summary.succeeded = 1;
        summary.skipped = 3;
        summary.aborted = 1;
        // The stopped flag puts "Stopped:" in front, and the aborted and skipped counts appear
        // once they are not zero. Failed is shown even as 0, while a count of documents not
        // reached is left out, as no row has that status yet.
        summary.stopped = true;
        window.JobEnded(summary);
        QCOMPARE(window.SummaryPane()->text(),
                 QString("Stopped: 1 succeeded, 0 failed, 1 aborted, 3 skipped"));
        // The documents a stopped job left are counted from the list.
        for (int index = 5; index < 60; ++index) {
            list->SetEntryStatus(index, "Not reached");
        }
        window.JobEnded(summary);
        // Rows 5 to 59 are 55 rows. The summary given is the same as before, so the new number can
        // only come from the list.
        QCOMPARE(window.SummaryPane()->text(),
                 QString("Stopped: 1 succeeded, 0 failed, 1 aborted, 3 skipped, 55 not reached"));
    }

    void enterAndEscDoNothing() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.FileList()->AddChosenFiles({WriteDocument("a.xps", 1)});
        // Start must be enabled for the test to mean anything: with an empty list it would be
        // disabled, and Enter could not set it off in any case.
        QVERIFY(control(window, ids::kStartStop)->isEnabled());

        ModalCatcher catcher(&window);
        // By default a QDialog closes on Esc and clicks its default button on Enter. The two spies
        // watch for these two outcomes, one for the dialog's end and one for a click on Start.
        QSignalSpy finished(&window, &QDialog::finished);
        QSignalSpy started(window.Button(CConvertDlg::kStartStop), &QAbstractButton::clicked);
        const QList<QWidget*> targets = {&window,
                                         window.FileList(),
                                         window.Button(CConvertDlg::kAddFiles),
                                         window.Button(CConvertDlg::kStartStop),
                                         control(window, ids::kFormat),
                                         control(window, ids::kOutputFolder)};
        for (QWidget* target : targets) {
            // Six targets with three keys each make 18 key presses. Focus is moved first, because
            // what Enter does in a dialog can depend on which control has it, above all when that
            // control is a button.
            target->setFocus();
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(target, key);
            }
        }
        // Gives anything that was posted by the key presses the time to happen before the checks
        // that nothing did.
        QTest::qWait(100);
        QVERIFY(window.isVisible());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(started.size(), 0);
        QVERIFY(catcher.seen.isEmpty());
        QVERIFY(!window.IsConverting());
        // Neither did a key press set off anything in the list: its one document is still there.
        QCOMPARE(window.FileList()->EntryCount(), 1);
    }

    void helpShowsAboutWhenIdle() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        UrlRecorder opened;
        ModalCatcher catcher(&window);
        window.OnHelpButton();
        QCOMPARE(catcher.seen.size(), 1);
        QCOMPARE(catcher.seen[0].title, QString("About..."));
        // The same call opens the help page and no box while a job is running, as
        // aJobThroughTheWindow checks.
        QVERIFY(opened.urls.isEmpty());
    }

    // The sheet writes the profile; the window's record follows only after OK.
    void settingsAreReloadedAfterOkOnly() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        // Has to be called before OnSettings, which returns only when the sheet is closed. The
        // timer then fires inside the sheet's own event loop. Text and confirm are captured by
        // value, because this call has long returned when the inner lambda runs.
        auto typeDpi = [](const QString& text, bool confirm) {
            QTimer::singleShot(50, [text, confirm] {
                auto* sheet =
                    qobject_cast<ui::sheet::CMyPropSheet*>(QApplication::activeModalWidget());
                QVERIFY(sheet != nullptr);
                // The page's controls carry their decimal resource id as object name, which is how
                // the box is found without access to the page.
                auto* xdpi = sheet->findChild<QComboBox*>(
                    QString::number(resources::templates::common_page::kXDpi));
                QVERIFY(xdpi != nullptr);
                xdpi->setEditText(text);
                (confirm ? sheet->OkButton() : sheet->CancelButton())->click();
            });
        };
        typeDpi(QStringLiteral("150"), false);
        window.OnSettings();
        // 150 was typed and cancelled, so the window keeps the 72 it started with. A different
        // number is used for the OK case, so that a leftover from here could not pass for it.
        QCOMPARE(window.Settings().xdpi, 72);
        typeDpi(QStringLiteral("300"), true);
        window.OnSettings();
        QCOMPARE(window.Settings().xdpi, 300);
        // A store made anew reads the file, so this shows that the value was written and not only
        // taken into the window's record.
        QCOMPARE(settings::ProfileStore(window.ProfilePath()).GetString("Set", "xdpi", ""),
                 std::string("300"));
    }

    // A job from start to end: the state of the window during the job and after it, the
    // documents' statuses and the images they gave.
    void aJobThroughTheWindow() {
        // A pause in every document keeps the job running while the window is tried out.
        CConvertDlg window(nullptr, Options(std::string(), std::chrono::milliseconds(300)));
        QVERIFY(window.OnInitDialog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SelectOutputFolder(window, path("out/"));
        const QString report = WriteDocument("Report.xps", 3);
        const QString memo = WriteDocument("Memo.xps", 1);
        const QString broken = path("Broken.xps");
        // A readable zip with nothing of a document in it. AddChosenFiles still lists it, as the
        // count of 3 below shows, so it is the job that finds out and marks it as failed.
        QVERIFY(testsupport::WriteZip(broken.toStdString(), {{"junk.txt", "not a document"}}));
        window.FileList()->AddChosenFiles({report, memo, broken});
        QCOMPARE(window.FileList()->EntryCount(), 3);
        CheckIdle(window, true);

        window.Button(CConvertDlg::kStartStop)->click();
        QVERIFY(window.IsConverting());
        CheckRunning(window);

        // Closing asks first (and the answer here is no), Esc and Enter are refused while the
        // job runs; help opens the help page.
        {
            UrlRecorder opened;
            ModalCatcher catcher(&window);
            // The question is modal and runs inside close, so the catcher has to exist before this
            // call or nobody would answer it and the test would hang.
            window.close();
            QTest::keyClick(&window, Qt::Key_Escape);
            window.OnHelpButton();
            QVERIFY(window.isVisible());
            QVERIFY(window.IsConverting());
            // One message for three actions: close asks its question, Esc is dropped without one,
            // and help opens a page where the idle window would show its About box.
            QCOMPARE(catcher.seen.size(), 1);
            QCOMPARE(catcher.seen[0].text, QString("A conversion is running. Stop it and close?"));
            QCOMPARE(opened.urls.size(), 1);
            QCOMPARE(QFileInfo(opened.urls[0].toLocalFile()).fileName(), QString("help.html"));
        }

        QTRY_VERIFY_WITH_TIMEOUT(!window.IsConverting(), 60000);
        // Called after the converting state has ended and before results are read, so that the
        // worker is finished with as well.
        window.WaitForWorker();
        QCOMPARE(window.FileList()->EntryStatus(0), QString("Succeed"));
        QCOMPARE(window.FileList()->EntryStatus(1), QString("Succeed"));
        QCOMPARE(window.FileList()->EntryStatus(2), QString("Failed"));
        QCOMPARE(window.SummaryPane()->text(), QString("2 succeeded, 1 failed"));
        QVERIFY(window.SummaryPane()->isVisible());
        for (const char* image :
             {"Report_001.jpg", "Report_002.jpg", "Report_003.jpg", "Memo.jpg"}) {
            // A document of several pages gets numbered images, _001 to _003 for the three pages
            // of Report, while the single page of Memo keeps the plain name. The size of a missing
            // file is 0, so the check covers existence too.
            QVERIFY2(QFileInfo(path("out/") + image).size() > 0, image);
        }
        // The bar reaches its end although one of the three documents failed: a failed document
        // counts as dealt with.
        QCOMPARE(progress(window)->value(), 100);
        QCoreApplication::processEvents();  // the posted icon change
        CheckIdle(window, true);
        QCOMPARE(window.FileList()->selectedItems().size(), 1);
        QCOMPARE(window.FileList()->indexOfTopLevelItem(window.FileList()->selectedItems()[0]), 0);
        // The preview can still be at work when the job is over, so its state and the emptiness of
        // the temp folder are polled together. A look at the folder alone could come between two
        // drawings.
        QTRY_VERIFY_WITH_TIMEOUT(!window.Preview()->Busy() && QDir(path("tmp")).isEmpty(), 30000);

        // Once idle the window closes, and keeps its choice in the profile.
        combo(window, ids::kFormat)->setCurrentIndex(3);
        // The format was changed to index 3 just before this, and the same number must be in the
        // profile afterwards as its type.
        window.close();
        QVERIFY(!window.isVisible());
        settings::ProfileStore store(window.ProfilePath());
        QCOMPARE(store.GetString("Set", "output", ""), path("out/").toStdString());
        // The default of -1 is no index of either list, so a key that was never written cannot be
        // taken for a stored choice.
        QCOMPARE(store.GetInt("Set", "type", -1), 3);
        QCOMPARE(store.GetInt("Set", "mode", -1), 1);
    }

    // A tree with one name in every folder, taken with its sub-folders, comes out mirrored
    // below the output folder; two documents of one name from elsewhere get two files, the
    // later one numbered as its status tooltip says; a document added twice is listed once.
    void documentsOfOneNameThroughTheWindow() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        SelectOutputFolder(window, path("out/"));
        for (const char* folder : {"tree/a", "tree/b", "x", "y"}) {
            QVERIFY(QDir().mkpath(path(folder)));
        }
        for (const char* document : {"tree/a/Report.xps", "tree/b/Report.xps", "x/Report.xps",
                                     "y/Report.xps"}) {
            // WriteDocument returns an empty string on failure. Checking it here stops the test at
            // the cause and not later at a wrong number of entries.
            QVERIFY(!WriteDocument(document, 1).isEmpty());
        }
        // Set before the tree is added, because the documents are gathered from it at that moment.
        // The two reports lie one level down, in a and b, so the setting decides whether they are
        // found.
        window.FileList()->SetIncludeSubFolders(true);
        window.AddDocuments({path("tree")});
        window.FileList()->AddChosenFiles(
            {path("x/Report.xps"), path("tree/a/Report.xps"), path("y/Report.xps")});
        // Two from the tree and three chosen make five, less tree/a/Report.xps, which is already
        // listed. The rows are then tree/a, tree/b, x and y, and the checks below rely on that
        // order.
        QCOMPARE(window.FileList()->EntryCount(), 4);
        // The sub-folder is relative to the folder that was added, not to its parent, so it is
        // "b/" and not "tree/b/". It becomes the folder below the output.
        QCOMPARE(window.FileList()->EntrySubFolder(1), QString("b/"));

        window.Button(CConvertDlg::kStartStop)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.IsConverting(), 60000);
        window.WaitForWorker();
        QCOMPARE(window.SummaryPane()->text(), QString("4 succeeded, 0 failed"));
        for (const char* image : {"a/Report.jpg", "b/Report.jpg", "Report.jpg", "Report (2).jpg"}) {
            QVERIFY2(QFileInfo(path("out/") + image).size() > 0, image);
        }
        // entryList does not go into sub-folders, so only the images of x and y count here. Those
        // of a and b lie one level deeper.
        QCOMPARE(QDir(path("out")).entryList(QDir::Files).size(), 2);
        const QString tip = window.FileList()->topLevelItem(3)->toolTip(ui::main::CFileList::kStatusColumn);
        QVERIFY2(tip.contains("\"Report (2)\""), qPrintable(tip));
        // The document that came first keeps its name, so its tooltip is just its path, with no
        // word of a changed name.
        QCOMPARE(window.FileList()->topLevelItem(2)->toolTip(ui::main::CFileList::kStatusColumn), path("x/Report.xps"));
    }

    // A page drawn with an image missing: the document's status says so and its tooltip lists
    // the warnings; a clean document beside it stays plainly succeeded.
    void aDocumentWithWarningsSaysSoAndListsThem() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        SelectOutputFolder(window, path("out/"));
        const QString pictures = path("Pictures.xps");
        // Begins with the signature of a PNG file and goes on with bytes that form no image. The
        // picture is thus present in the document but cannot be decoded, unlike the one on page 3.
        const std::string damagedPng = std::string("\x89PNG\r\n\x1a\n", 8) + "-damaged-";
        // One page for each image: a damaged one, one left at its defaults that draws well, and
        // one that the page names but that is not put in the package. Warnings are therefore
        // expected for pages 1 and 3 and none for page 2.
        QVERIFY(testsupport::WriteImageXpsDocument(
            pictures.toStdString(), {{"bad.png", damagedPng}, {}, {"gone.png", "", 16, 8, false}}));
        window.FileList()->AddChosenFiles({pictures, WriteDocument("Memo.xps", 1)});
        window.Button(CConvertDlg::kStartStop)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.IsConverting(), 60000);
        window.WaitForWorker();
        QCOMPARE(window.FileList()->EntryStatus(0), QString("Succeed with warnings"));
        // The status column shows it whole.
        QVERIFY(QFontMetrics(window.FileList()->font()).horizontalAdvance("Succeed with warnings") +
                    8 <=
                window.FileList()->columnWidth(ui::main::CFileList::kStatusColumn));
        QCOMPARE(window.FileList()->EntryStatus(1), QString("Succeed"));
        // A document with warnings counts as succeeded: the 1 is a part of the 2, not added to it.
        QCOMPARE(window.SummaryPane()->text(), QString("2 succeeded (1 with warnings), 0 failed"));
        const QStringList tip = window.FileList()->topLevelItem(0)->toolTip(ui::main::CFileList::kStatusColumn).split('\n');
        QCOMPARE(tip.size(), 2);
        QVERIFY2(tip[0].startsWith("page 1: an image could not be drawn ("), qPrintable(tip[0]));
        QVERIFY2(tip[1].startsWith("page 3: an image is missing from the document"),
                 qPrintable(tip[1]));
        QVERIFY(!window.FileList()->topLevelItem(1)->toolTip(ui::main::CFileList::kStatusColumn).contains("page "));
        // Three images for Pictures and one for Memo. The pages with a missing picture are still
        // written, without it.
        QCOMPARE(QDir(path("out")).entryList(QDir::Files).size(), 4);
    }

    // A run's failures and warnings in one view: each document with its reasons, Copy puts
    // them on the clipboard, Retry Failed converts the failed documents again, alone, at once.
    void theProblemsViewCopiesAndRetries() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        // isVisible is false for a control in a window that is not shown, so the checks on the
        // problems button below need the window on the screen.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ui::main::CFileList* list = window.FileList();
        // All four are whole documents, whatever their names say. Their statuses and reasons are
        // set by hand below, which is why the retried ones can succeed at the end.
        list->AddChosenFiles({WriteDocument("Good.xps", 1), WriteDocument("Broken.xps", 1),
                              WriteDocument("Warned.xps", 1), WriteDocument("Lost.xps", 1)});
        const QStringList statuses = {"Succeed", "Failed", "Succeed with warnings", "Failed"};
        // Covers the cases the view must tell apart: one reason, two reasons on separate lines,
        // and a failure with none.
        const QStringList reasons = {"", "the package has no pages",
                                     "page 1: an image could not be drawn\npage 1: a font was "
                                     "replaced",
                                     ""};
        for (int index = 0; index < 4; ++index) {
            list->SetEntryStatus(index, statuses[index]);
            list->SetStatusReason(index, reasons[index]);
        }
        QVERIFY(!window.ProblemsButton()->isVisible());
        job::JobSummary summary;
        summary.succeeded = 2;
        summary.withWarnings = 1;
        summary.failed = 2;
        window.JobEnded(summary);
        QVERIFY(window.ProblemsButton()->isVisible());

        QStringList rows;
        QString copied;
        // The click on the problems button returns only when the view is closed, so the view is
        // worked from a timer that fires in its event loop. Capturing by reference is fine because
        // rows and copied outlive that click. They are compared afterwards, in the body of the
        // test.
        QTimer::singleShot(0, [&] {
            auto* view = qobject_cast<ui::main::ProblemsDialog*>(QApplication::activeModalWidget());
            QVERIFY(view != nullptr);
            for (int index = 0; index < view->View()->topLevelItemCount(); ++index) {
                const QTreeWidgetItem* item = view->View()->topLevelItem(index);
                rows << QFileInfo(item->text(0)).fileName() + " " + item->text(1) + " " +
                            QString::number(item->childCount());
            }
            view->CopyButton()->click();
            copied = QApplication::clipboard()->text();
            // Retry closes the view too, which is what lets the click below return. The rows and
            // the copied text must be taken before it.
            view->RetryButton()->click();
        });
        window.ProblemsButton()->click();
        // The document that succeeded without warnings is left out, and the others keep the order
        // of the list. Lost has one child although its reason is empty, since the view puts a line
        // there to say that none was given.
        QCOMPARE(rows, (QStringList{"Broken.xps Failed 1", "Warned.xps Succeed with warnings 2",
                                    "Lost.xps Failed 1"}));
        QCOMPARE(copied, "2 succeeded (1 with warnings), 2 failed\n" + path("Broken.xps") + ": Failed\n    the package has no pages\n" +
                             path("Warned.xps") +
                             ": Succeed with warnings\n    page 1: an image could not be "
                             "drawn\n    page 1: a font was replaced\n" +
                             path("Lost.xps") + ": Failed\n    no reason was given\n");
        // Good and Warned are taken off the list, so the next run holds the failed documents and
        // nothing else.
        QCOMPARE(list->EntryCount(), 2);
        QCOMPARE(list->EntryPath(0), path("Broken.xps"));
        QCOMPARE(list->EntryPath(1), path("Lost.xps"));
        // Retried at once: both are whole documents this time.
        QVERIFY(window.IsConverting());
        // The button belongs to the results of an ended run and goes away as soon as the next one
        // starts.
        QVERIFY(!window.ProblemsButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!window.IsConverting(), 60000);
        window.WaitForWorker();
        QCOMPARE(list->EntryStatus(0), QString("Succeed"));
        QCOMPARE(list->EntryStatus(1), QString("Succeed"));
        QCOMPARE(qobject_cast<QLabel*>(control(window, ids::kFilesCount))->text(),
                 QString("Files Count: 2"));
    }

    // The selected document's first page is drawn in a render worker: its picture, its page
    // count in the list and its page size, kept for the settings. A malformed document gets a
    // reason in place of a picture, and the window goes on.
    void theSelectedDocumentIsPreviewed() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString good = WriteDocument("Three.xps", 3);
        const QString broken = path("Broken.xps");
        // The zip can be opened, but the XML of its relationships is never closed, so the failure
        // comes from reading the document and not from opening the file.
        QVERIFY(testsupport::WriteZip(broken.toStdString(),
                                      {{"_rels/.rels", "<Relationships>not closed"}}));
        window.FileList()->AddChosenFiles({good, broken});
        window.FileList()->SelectOnly(0);
        ui::main::PreviewPane* preview = window.Preview();
        // The drawing goes on in a worker, so the test polls until the pane has a result to keep
        // for this path. Until then Kept gives null, and the lines below may use the pointer only
        // because of this wait.
        QTRY_VERIFY_WITH_TIMEOUT(preview->Kept(good) != nullptr, 30000);
        QTRY_VERIFY(preview->Picture()->pixmap().width() > 0);
        QCOMPARE(preview->Kept(good)->pages, 3);
        QCOMPARE(preview->Kept(good)->pageWidth, 144.0);
        QCOMPARE(preview->Kept(good)->pageHeight, 72.0);
        // The page size is kept in units of 1/72 inch: 144 / 72 = 2.00 and 72 / 72 = 1.00.
        QCOMPARE(preview->Caption()->text(), QString("3 pages\n2.00 × 1.00 in"));
        QCOMPARE(window.FileList()->topLevelItem(0)->text(ui::main::CFileList::kPagesColumn), QString("3"));

        window.FileList()->SelectOnly(1);
        // A document that cannot be drawn is kept as well, with its reason, so this becomes
        // non-null on failure too. The caption tells the two apart.
        QTRY_VERIFY_WITH_TIMEOUT(preview->Kept(broken) != nullptr, 30000);
        QTRY_VERIFY(preview->Caption()->text().startsWith("No preview: "));
        QVERIFY(preview->Picture()->pixmap().isNull());
        QCOMPARE(window.FileList()->topLevelItem(1)->text(ui::main::CFileList::kPagesColumn),
                 QString());
        // No job has run here. It is the preview that marks the row and gives it a reason as soon
        // as it finds the document malformed.
        QCOMPARE(window.FileList()->EntryStatus(1), QString("Cannot be read"));
        QVERIFY(!window.FileList()->EntryReason(1).isEmpty());
        // Back to the first: kept, not drawn again.
        window.FileList()->SelectOnly(0);
        QTRY_COMPARE(preview->Caption()->text(), QString("3 pages\n2.00 × 1.00 in"));
        // The caption is back and nothing is being drawn, so the picture came from what was kept.
        QVERIFY(!preview->Busy());
        QTRY_VERIFY(QDir(path("tmp")).isEmpty());
    }

    void aStopEndsTheJobAtTheCurrentDocument() {
        CConvertDlg window(nullptr, Options(std::string(), std::chrono::milliseconds(400)));
        QVERIFY(window.OnInitDialog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SelectOutputFolder(window, path("out/"));
        window.FileList()->AddChosenFiles({WriteDocument("One.xps", 3), WriteDocument("Two.xps", 2),
                                           WriteDocument("Three.xps", 1)});
        // What an earlier run left: none of it may show during or after this one.
        for (int index = 0; index < 3; ++index) {
            window.FileList()->SetEntryStatus(index, "Succeed");
            window.FileList()->SetStatusReason(index, "an earlier reason");
        }
        window.Button(CConvertDlg::kStartStop)->click();
        // Looked at right after the click, before any events are handled: the start itself puts
        // each row back to Waiting and drops the earlier reasons.
        for (int index = 0; index < 3; ++index) {
            QCOMPARE(window.FileList()->EntryStatus(index), QString("Waiting"));
            QVERIFY(!window.FileList()->topLevelItem(index)->toolTip(ui::main::CFileList::kStatusColumn).contains("earlier"));
        }
        // The first document has begun: its pages are not rendered yet.
        QTRY_COMPARE_WITH_TIMEOUT(window.FileList()->EntryStatus(0), QString("Converting."), 20000);
        // The same button starts and stops. While a job runs, a click on it is a request to stop.
        window.Button(CConvertDlg::kStartStop)->click();
        QVERIFY(window.IsConverting());  // the worker notices the request at its next check
        QTRY_VERIFY_WITH_TIMEOUT(!window.IsConverting(), 60000);
        window.WaitForWorker();

        QCOMPARE(window.FileList()->EntryStatus(0), QString("Aborted"));
        QCOMPARE(window.FileList()->EntryStatus(1), QString("Not reached"));
        QCOMPARE(window.FileList()->EntryStatus(2), QString("Not reached"));
        QCOMPARE(window.SummaryPane()->text(),
                 QString("Stopped: 0 succeeded, 0 failed, 1 aborted, 2 not reached"));
        // The first document was aborted during its three pages and leaves no image behind, not
        // even for its first page. The second would have been numbered too, having two pages.
        QVERIFY(!QFileInfo::exists(path("out/One_001.jpg")));
        QVERIFY(!QFileInfo::exists(path("out/Two_001.jpg")));
        QTRY_VERIFY_WITH_TIMEOUT(!window.Preview()->Busy() && QDir(path("tmp")).isEmpty(), 30000);
        // The button's icon is changed by a posted event, so it has to be handled before CheckIdle
        // compares the icon.
        QCoreApplication::processEvents();
        CheckIdle(window, true);
    }

    // Closing during a job and confirming it stops the job at its next check, waits for it,
    // keeps the choice and closes.
    void closingDuringAJobStopsItWhenConfirmed() {
        CConvertDlg window(nullptr, Options(std::string(), std::chrono::milliseconds(400)));
        QVERIFY(window.OnInitDialog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SelectOutputFolder(window, path("out/"));
        window.FileList()->AddChosenFiles(
            {WriteDocument("One.xps", 2), WriteDocument("Two.xps", 1)});
        window.Button(CConvertDlg::kStartStop)->click();
        // Waits until the first document has begun. Closing earlier could find it still waiting,
        // and it would then not end as Aborted.
        QTRY_COMPARE_WITH_TIMEOUT(window.FileList()->EntryStatus(0), QString("Converting."), 20000);
        QString asked;
        // close does not return while its question is open, so the timer answers from within the
        // question's event loop. The text is copied out, because the box may be gone by the time
        // it is compared.
        QTimer::singleShot(50, [&asked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            asked = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        // close returns true only when the window accepted it. By then the job has ended, which is
        // why the checks below look once and do not poll.
        QVERIFY(window.close());
        QCOMPARE(asked, QString("A conversion is running. Stop it and close?"));
        QVERIFY(!window.isVisible());
        QVERIFY(!window.IsConverting());
        QCOMPARE(window.FileList()->EntryStatus(0), QString("Aborted"));
        QCOMPARE(window.FileList()->EntryStatus(1), QString("Not reached"));
        QTRY_VERIFY_WITH_TIMEOUT(!window.Preview()->Busy() && QDir(path("tmp")).isEmpty(), 30000);
        QCOMPARE(settings::ProfileStore(window.ProfilePath()).GetString("Set", "output", ""),
                 path("out/").toStdString());
    }

    // Told to end (the session closes, SIGTERM): the job stops at its next check, its page
    // bitmaps go, and the window closes with its choice saved.
    void endingTheSessionStopsTheJobAndCloses() {
        CConvertDlg window(nullptr, Options(std::string(), std::chrono::milliseconds(400)));
        QVERIFY(window.OnInitDialog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SelectOutputFolder(window, path("out/"));
        window.FileList()->AddChosenFiles(
            {WriteDocument("One.xps", 2), WriteDocument("Two.xps", 1)});
        window.Button(CConvertDlg::kStartStop)->click();
        QTRY_COMPARE_WITH_TIMEOUT(window.FileList()->EntryStatus(0), QString("Converting."), 20000);
        // No timer or catcher stands ready here, so a question would block the test: ending the
        // session has to stop the job without asking, and be done with it on return.
        window.EndSession();
        QVERIFY(!window.IsConverting());
        QVERIFY(!window.isVisible());
        QCOMPARE(window.FileList()->EntryStatus(0), QString("Aborted"));
        QCOMPARE(window.FileList()->EntryStatus(1), QString("Not reached"));
        QTRY_VERIFY_WITH_TIMEOUT(!window.Preview()->Busy() && QDir(path("tmp")).isEmpty(), 30000);
        QCOMPARE(settings::ProfileStore(window.ProfilePath()).GetString("Set", "output", ""),
                 path("out/").toStdString());
    }

private:
    QString path(const QString& relative) const { return sandbox_->Path(relative); }

    // An empty renderer stands for the real one the tests are built with, so a test that wants
    // only a pause passes an empty string first. The temp root is made here, below the sandbox,
    // which lets the tests check that nothing is left in it after a job.
    ui::main::ConvertDlgOptions Options(
        std::string renderer = std::string(),
        std::chrono::milliseconds pause = std::chrono::milliseconds(0)) const {
        ui::main::ConvertDlgOptions options;
        options.rendererPath = renderer.empty() ? std::string(VELLORA_TEST_RENDERER) : renderer;
        QDir().mkpath(path("tmp"));
        options.tempRoot = path("tmp").toStdString();
        options.statusPause = pause;
        return options;
    }

    // Returns the full path, or an empty string if the file could not be written. Folders named in
    // it have to exist, so tests make them first.
    QString WriteDocument(const QString& name, int pages) const {
        const QString file = path(name);
        if (!testsupport::WriteXpsDocument(file.toStdString(), testsupport::StandardPages(pages))) {
            return {};
        }
        return file;
    }

    static QWidget* control(const CConvertDlg& window, int id) { return window.Control(id); }
    // These casts give null when the control with that id is of another class, so a changed
    // control type shows up at the first use in a test.
    static QComboBox* combo(const CConvertDlg& window, int id) {
        return qobject_cast<QComboBox*>(window.Control(id));
    }
    static QLineEdit* edit(const CConvertDlg& window, int id) {
        return qobject_cast<QLineEdit*>(window.Control(id));
    }
    static QProgressBar* progress(const CConvertDlg& window) {
        return qobject_cast<QProgressBar*>(window.Control(ids::kProgress));
    }

    // The handler runs twice. The first call puts the window into mode 1 before the folder is set,
    // the second makes the box show the folder that SetOutput stored. Without the second the box
    // would keep the earlier text.
    static void SelectOutputFolder(CConvertDlg& window, const QString& folder) {
        combo(window, ids::kOutputMode)->setCurrentIndex(1);
        window.OnOutputModeChanged();
        window.SetOutput(folder.toStdString());
        window.OnOutputModeChanged();
    }

    // Idle: the editing controls usable; Remove and Start by the list; the bar hidden.
    static void CheckIdle(const CConvertDlg& window, bool listHasEntries) {
        for (int id : {ids::kAddFiles, ids::kAddFolder, ids::kSettings, ids::kFormat,
                       ids::kOutputMode, ids::kHelp}) {
            QVERIFY2(control(window, id)->isEnabled(), qPrintable(QString::number(id)));
        }
        QCOMPARE(control(window, ids::kRemove)->isEnabled(), listHasEntries);
        QCOMPARE(control(window, ids::kStartStop)->isEnabled(), listHasEntries);
        QCOMPARE(window.Button(CConvertDlg::kStartStop)->text(), QString("Start &Converting"));
        QVERIFY(ShowsIcon(window.Button(CConvertDlg::kStartStop), icon::kStart));
        QVERIFY(!progress(window)->isVisible());
        // Browse is the one control that depends on the mode: it is usable only when a directory
        // is specified, also in an idle window.
        QCOMPARE(control(window, ids::kBrowse)->isEnabled(), window.Mode() == 1);
    }

    // Running: only the stop button, "Explore..." and help stay usable; the bar shows.
    static void CheckRunning(const CConvertDlg& window) {
        for (int id : {ids::kAddFiles, ids::kAddFolder, ids::kRemove, ids::kSettings, ids::kFormat,
                       ids::kOutputMode, ids::kBrowse}) {
            QVERIFY2(!control(window, id)->isEnabled(), qPrintable(QString::number(id)));
        }
        for (int id : {ids::kStartStop, ids::kExplore, ids::kHelp}) {
            QVERIFY2(control(window, id)->isEnabled(), qPrintable(QString::number(id)));
        }
        QCOMPARE(window.Button(CConvertDlg::kStartStop)->text(), QString("Stop &Converting"));
        QVERIFY(ShowsIcon(window.Button(CConvertDlg::kStartStop), icon::kStop));
        QVERIFY(progress(window)->isVisible());
    }

    // Made in init and dropped in cleanup, so it is null outside a test and path may be called
    // only within one.
    std::unique_ptr<uitest::WindowSandbox> sandbox_;
};

// Makes the application object the widgets need and runs the tests. The .moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
