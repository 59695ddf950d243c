// The file list's operations, on real files in a temporary folder.
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <memory>

#include "settings/ProfileStore.h"
#include "tests/support/TestDocuments.h"
#include "tests/ui/main/UrlRecorder.h"
#include "ui/main/CFileList.h"
#include "ui/main/DocumentFilter.h"

using ui::main::CFileList;

namespace {

// A list inside a host window with its counters and the two buttons it drives.
struct ListBench {
    // Declared first because the labels and buttons below take its address as their parent.
    // Members are destroyed in reverse order, so those children detach themselves from the host
    // before it goes; the list, made with new, is left for the host to delete as its child.
    QWidget host;
    // This starting text stays until the list writes a count, which is how a test can tell an
    // operation that updates the counters from one that leaves them alone.
    QLabel filesCount{"Files Count: 0", &host};
    QLabel selected{"Selected: 0", &host};
    QPushButton remove{"Remove", &host};
    QPushButton start{"Start Converting", &host};
    CFileList* list = new CFileList(&host);
    // Stands for a running job: the list gets its address through Attach, so a test that stores 1
    // here makes the list refuse changes from the next call on, and 0 lets them through again.
    std::atomic<int> converting{0};

    // The profile is optional. A test that passes one declares it ahead of the bench, so that it
    // is still alive while the list uses the pointer.
    explicit ListBench(const settings::ProfileStore* profile = nullptr) {
        host.resize(640, 360);
        // A fixed size gives mouse tests real coordinates: 300 pixels of height leave blank space
        // under three short rows, which the click on empty space relies on.
        list->setGeometry(0, 40, 600, 300);
        // Both buttons begin disabled, so that finding one enabled later proves that the list did
        // it.
        remove.setEnabled(false);
        start.setEnabled(false);
        list->Attach({&host, &filesCount, &selected, &remove, &start}, &converting, profile);
        list->SetupColumns();
    }

    // Reads the rows from top to bottom, so the result is ascending however the selection was
    // made; expected values have to be written in that order too.
    QList<int> SelectedRows() const {
        QList<int> rows;
        for (int i = 0; i < list->EntryCount(); ++i) {
            if (list->topLevelItem(i)->isSelected()) {
                rows << i;
            }
        }
        return rows;
    }
};

// Writes the given number of 'x' bytes and returns the file's path, or an empty string when it
// cannot be opened. The content is no XPS package, so such a file can be listed on the strength of
// its extension alone. An existing file is overwritten, which lets several tests use a name such
// as a.xps in the shared folder.
QString WriteFile(const QDir& folder, const QString& name, qint64 bytes) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(QByteArray(bytes, 'x'));
    return file.fileName();
}

}  // namespace

// QtTest calls the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. A single object serves the whole run, so the files of one test are still
// in the folder when the next begins; new tests need names, or a folder, that those leftovers
// cannot disturb.
class FileListTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this ahead of each test and each data row; when the check fails, the test body
    // is not run.
    void init() { QVERIFY(folder_.isValid()); }

    void columnsAndOneEntry() {
        ListBench bench;
        QCOMPARE(bench.list->columnCount(), 5);
        const QStringList headings = {"Name", "Folder", "Pages", "Size", "Status"};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(bench.list->headerItem()->text(c), headings[c]);
        }
        // The alignment is a set of flags, so the one bit is masked out and a vertical flag beside
        // it does no harm.
        QVERIFY(bench.list->headerItem()->textAlignment(CFileList::kSizeColumn) & Qt::AlignRight);

        const QString path = WriteFile(dir(), "Report.xps", 200);
        QVERIFY(bench.list->AddListEntry(path));
        QTreeWidgetItem* item = bench.list->topLevelItem(0);
        QCOMPARE(item->text(CFileList::kNameColumn), QString("Report.xps"));
        QCOMPARE(item->text(CFileList::kFolderColumn), dir().path());
        QCOMPARE(bench.list->EntryPath(0), path);
        // 200 bytes are about 0.2 KB and still show as 1 KB, while the table further down expects
        // 0 KB for 100 bytes; the text is therefore not a plain rounding to the nearest kilobyte.
        QCOMPARE(item->text(CFileList::kSizeColumn), QString("1 KB"));
        QCOMPARE(item->text(CFileList::kStatusColumn), QString("Ready"));
        QCOMPARE(item->text(CFileList::kPagesColumn), QString());  // counted in the background
        // Zero stands for a page count that is not known yet, shown as an empty cell rather than
        // as "0".
        QCOMPARE(bench.list->EntryPages(0), 0);
        // The entry is found by its path, not by a row number, so a count can be delivered
        // whatever row the document has by then.
        bench.list->SetPagesOf(path, 12);
        QCOMPARE(item->text(CFileList::kPagesColumn), QString("12"));
        QCOMPARE(bench.list->EntryPages(0), 12);
        // Adding a single entry selects it, although the counter labels are left as they were.
        QCOMPARE(bench.SelectedRows(), QList<int>{0});
        // The counters are the callers' business.
        QCOMPARE(bench.filesCount.text(), QString("Files Count: 0"));
    }

    // A click on a heading sorts by its column, names as a person reads them and pages and sizes
    // as numbers; again, the other way round. The order is the list's, which a run follows.
    void headingClickSortsTheList() {
        ListBench bench;
        // The three files are chosen so that a text comparison would fail. As text "A10" comes
        // before "a9", 10 pages before 9, and 20000 bytes before 5000; the expected orders below
        // have the numbers the right way round.
        const QString b = WriteFile(dir(), "b.xps", 5000);
        const QString a10 = WriteFile(dir(), "A10.xps", 100);
        const QString a9 = WriteFile(dir(), "a9.xps", 20000);
        bench.list->AddChosenFiles({b, a10, a9});
        bench.list->SetPagesOf(b, 9);
        bench.list->SetPagesOf(a10, 10);  // a9's pages are not known yet: first
        // Reads the entries back through EntryPath, so what is compared is the order of the list
        // itself and not merely what is drawn.
        const auto order = [&bench] {
            QStringList names;
            for (int row = 0; row < bench.list->EntryCount(); ++row) {
                names << QFileInfo(bench.list->EntryPath(row)).fileName();
            }
            return names.join(' ');
        };
        QHeaderView* header = bench.list->header();
        // Turns a column into a point on the header: the section's left edge plus 5 pixels, at
        // half the header's height. The click goes to the viewport, the widget that receives an
        // item view's mouse events.
        const auto clickHeading = [header](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 5,
                                     header->height() / 2));
        };
        // The header's sections have to be laid out in an exposed window before their positions
        // mean anything to a click.
        bench.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.host));
        clickHeading(CFileList::kNameColumn);
        QCOMPARE(order(), QString("a9.xps A10.xps b.xps"));
        clickHeading(CFileList::kNameColumn);
        QCOMPARE(order(), QString("b.xps A10.xps a9.xps"));
        // The name column was last sorted downwards, yet a first click on another heading sorts
        // upwards: unknown (0), 9, 10.
        clickHeading(CFileList::kPagesColumn);
        QCOMPARE(order(), QString("a9.xps b.xps A10.xps"));
        clickHeading(CFileList::kSizeColumn);
        QCOMPARE(order(), QString("A10.xps b.xps a9.xps"));
        QCOMPARE(bench.list->EntryPath(0), a10);

        // Moved by hand: the rows go before the one given, keep their own order and stay
        // selected; the sort mark goes.
        bench.list->MoveEntries({2, 0}, 1);
        // Rows were A10, b, a9. Rows 2 and 0 go before row 1, which is b, and in the list's order
        // rather than the order of the argument: A10, a9, b. The two moved rows are now 0 and 1,
        // and both are selected.
        QCOMPARE(order(), QString("A10.xps a9.xps b.xps"));
        QCOMPARE(bench.SelectedRows(), (QList<int>{0, 1}));
        QVERIFY(!header->isSortIndicatorShown());
        // A target past the end means the end: A10 leaves row 0 and comes after b.
        bench.list->MoveEntries({0}, 99);
        QCOMPARE(order(), QString("a9.xps b.xps A10.xps"));
        // Rows 1 and 2, b and A10, go to the top together and a9 moves down to the end.
        bench.list->MoveEntries({1, 2}, 0);
        QCOMPARE(order(), QString("b.xps A10.xps a9.xps"));
        bench.list->MoveEntries({7}, 0);  // no such row
        QCOMPARE(order(), QString("b.xps A10.xps a9.xps"));

        // While a conversion runs the order stays.
        bench.converting = 1;
        // An upward sort by name and the move that follows would each bring a9.xps to the top, so
        // an unchanged order shows that both were refused.
        clickHeading(CFileList::kNameColumn);
        bench.list->MoveEntries({2}, 0);
        QCOMPARE(order(), QString("b.xps A10.xps a9.xps"));
        bench.converting = 0;
    }

    // The list's last entry leaving it is told, so that the last run's summary goes with it.
    void emptyingTheListIsTold() {
        ListBench bench;
        // Two entries are needed to tell a removal that leaves something from the one that empties
        // the list.
        bench.list->AddChosenFiles({WriteFile(dir(), "1.xps", 10), WriteFile(dir(), "2.xps", 10)});
        // The spy is connected after the files were added, so its count covers just the removals
        // and clearings that follow.
        QSignalSpy emptied(bench.list, &CFileList::emptied);
        bench.list->RemoveEntries({0});
        QCOMPARE(emptied.size(), 0);
        // The same index again: once the first entry has gone, the second has moved up to row 0.
        bench.list->RemoveEntries({0});
        QCOMPARE(emptied.size(), 1);
        bench.list->AddChosenFiles({WriteFile(dir(), "3.xps", 10)});
        bench.list->OnClearAll();
        // The spy's count adds up over the test, so 2 means that Clear All told it exactly once.
        QCOMPARE(emptied.size(), 2);
    }

    // A document that cannot be opened says so, with why, while it waits; a status a run gave
    // is not taken back.
    void unreadableDocumentSaysSo() {
        ListBench bench;
        const QString a = WriteFile(dir(), "a.xps", 10);
        const QString b = WriteFile(dir(), "b.xps", 10);
        bench.list->AddChosenFiles({a, b});
        // Must come before SetUnreadable for b: the entry then no longer waits with "Ready", which
        // is the condition under which the later report is dropped.
        bench.list->SetEntryStatus(1, "Succeed");
        // Like the page count, the report names the document by path, while EntryStatus and
        // EntryReason below go by row.
        bench.list->SetUnreadable(a, "not an XPS package");
        bench.list->SetUnreadable(b, "not an XPS package");
        QCOMPARE(bench.list->EntryStatus(0), QString("Cannot be read"));
        QCOMPARE(bench.list->EntryReason(0), QString("not an XPS package"));
        QCOMPARE(bench.list->topLevelItem(0)->toolTip(CFileList::kStatusColumn),
                 QString("not an XPS package"));
        // The same report was made for both documents; a took it and b kept the status it had.
        QCOMPARE(bench.list->EntryStatus(1), QString("Succeed"));
    }

    // The full path is the tooltip of the whole entry; a failure's reason takes the status
    // cell's until it is cleared.
    void tooltipsShowThePathAndTheReason() {
        ListBench bench;
        const QString a = WriteFile(dir(), "a.xps", 10);
        const QString b = WriteFile(dir(), "b.xps", 10);
        bench.list->AddChosenFiles({a, b});
        // All five cells of both entries are checked, because a tooltip belongs to a cell and not
        // to the row.
        for (int column = 0; column < 5; ++column) {
            QCOMPARE(bench.list->topLevelItem(0)->toolTip(column), a);
            QCOMPARE(bench.list->topLevelItem(1)->toolTip(column), b);
        }
        const QString reason = "page 2 could not be rendered: broken font";
        bench.list->SetStatusReason(1, reason);
        bench.list->SetStatusReason(7, reason);  // no such entry: nothing happens
        QCOMPARE(bench.list->topLevelItem(1)->toolTip(CFileList::kStatusColumn), reason);
        // The reason replaces the tooltip of one cell; the others go on showing the path.
        QCOMPARE(bench.list->topLevelItem(1)->toolTip(0), b);
        QCOMPARE(bench.list->topLevelItem(0)->toolTip(CFileList::kStatusColumn), a);
        // Clearing has to put the path back, not leave the status cell without a tooltip.
        bench.list->ClearStatusReasons();
        QCOMPARE(bench.list->topLevelItem(1)->toolTip(CFileList::kStatusColumn), b);
        bench.list->SetStatusReason(0, reason);
        // An empty reason counts as clearing that one entry, with the same result as
        // ClearStatusReasons.
        bench.list->SetStatusReason(0, QString());
        QCOMPARE(bench.list->topLevelItem(0)->toolTip(CFileList::kStatusColumn), a);
    }

    // Which files the list takes, on every way of adding.
    void whatIsListed_data() {
        // Each row gives a file name, its length in bytes, whether the list takes it, and the size
        // text expected. The size is left empty for refused files, since there is no entry to read
        // it from.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("size");
        QTest::newRow("plain") << "a.xps" << 100 << true << "0 KB";
        QTest::newRow("capitals") << "report.XPS" << 200 << true << "1 KB";
        QTest::newRow("mixed case") << "Report.Xps" << 2048 << true << "2 KB";
        QTest::newRow("backup") << "report.xps.bak" << 10 << false << "";
        QTest::newRow("other type") << "report.pdf" << 10 << false << "";
        // The name has the right letters but no dot, so it has no extension at all.
        QTest::newRow("no extension") << "xps" << 10 << false << "";
        // Nothing stands before the dot, and the ending is still enough for the file to be listed.
        QTest::newRow("extension only") << ".xps" << 10 << true << "0 KB";
        QTest::newRow("OpenXPS") << "report.oxps" << 100 << true << "0 KB";
        QTest::newRow("OpenXPS, capitals") << "REPORT.OXPS" << 100 << true << "0 KB";
        QTest::newRow("OpenXPS backup") << "report.oxps~" << 10 << false << "";
        // Ends in "xps" but not in ".xps" or ".oxps": the whole extension has to match, not its
        // last letters.
        QTest::newRow("neither") << "report.pxps" << 10 << false << "";
    }
    void whatIsListed() {
        QFETCH(QString, name);
        QFETCH(int, bytes);
        QFETCH(bool, listed);
        QFETCH(QString, size);
        ListBench bench;
        const QString path = WriteFile(dir(), name, bytes);
        // The return value and the entry count are checked separately, so that a refusal which
        // still added a row would be noticed.
        QCOMPARE(bench.list->AddListEntry(path), listed);
        QCOMPARE(bench.list->EntryCount(), listed ? 1 : 0);
        if (listed) {
            QCOMPARE(bench.list->topLevelItem(0)->text(CFileList::kSizeColumn), size);
        }
    }

    void refusesWhatCannotBeRead() {
        ListBench bench;
        // Each refusal returns false without adding a row; the count at the end of the test covers
        // them together.
        QVERIFY(!bench.list->AddListEntry(QString()));
        QVERIFY(!bench.list->AddListEntry(dir().filePath("missing.xps")));
        // The folder's name has a listed extension, so it can be refused only for not being a
        // file.
        QVERIFY(dir().mkdir("folder.xps"));
        QVERIFY(!bench.list->AddListEntry(dir().filePath("folder.xps")));
        // A pipe would block a reader that opened it; it is refused without blocking.
        const QString fifo = dir().filePath("pipe.xps");
        // Mode 0600 lets the owner read the pipe, so a refusal cannot come from its permissions.
        // The C call takes bytes, hence the path in the local encoding.
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        QVERIFY(!bench.list->AddListEntry(fifo));
        // The superuser can read a file whatever its permission bits say, so this case proves
        // something for ordinary users alone.
        if (::geteuid() != 0) {
            const QString locked = WriteFile(dir(), "locked.xps", 10);
            QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
            QVERIFY(!bench.list->AddListEntry(locked));
        }
        QCOMPARE(bench.list->EntryCount(), 0);
    }

    // A document is listed once, by whichever path it is reached.
    void chosenFilesAreListedInOrderEachOnce() {
        const QString profilePath = dir().filePath("Profile.ini");
        // The profile is made before the bench, which keeps its pointer, and is therefore
        // destroyed after it.
        settings::ProfileStore profile(profilePath.toStdString());
        ListBench bench(&profile);
        const QString a = WriteFile(dir(), "a.xps", 10);
        const QString b = WriteFile(dir(), "b.xps", 10);
        const QString text = WriteFile(dir(), "notes.txt", 10);
        // The first argument is the target and the second the name of the new link, so link.xps is
        // a second way to a.xps.
        QVERIFY(QFile::link(a, dir().filePath("link.xps")));
        // Six paths for two entries: a and b are taken; a again, a through "./" and a through the
        // link are the same document; the text file has neither the extension nor the content.
        bench.list->AddChosenFiles({a, b, a, dir().filePath("./a.xps"), dir().filePath("link.xps"),
                                    text});

        QCOMPARE(bench.list->EntryCount(), 2);
        // The entry keeps the path under which the document first arrived.
        QCOMPARE(bench.list->EntryPath(0), a);
        QCOMPARE(bench.list->EntryPath(1), b);
        QCOMPARE(bench.filesCount.text(), QString("Files Count: 2"));
        QCOMPARE(bench.selected.text(), QString("Selected: 1"));
        // After a batch the first entry is selected, not the last one added; this is the 1 that
        // the counter shows.
        QCOMPARE(bench.SelectedRows(), QList<int>{0});
        QVERIFY(bench.remove.isEnabled());
        QVERIFY(bench.start.isEnabled());
        QVERIFY(bench.host.isEnabled());
        // The last chosen file is kept, listed or not, and the dialog starts there next time.
        QCOMPARE(profile.GetString("Set", "AddFile", ""), text.toStdString());
        QCOMPARE(bench.list->AddFilesStartPath(), text);

        // Once removed, a document can be listed again; after Clear All too.
        bench.list->clearSelection();
        bench.list->topLevelItem(0)->setSelected(true);
        bench.list->OnRemove();
        QCOMPARE(bench.list->EntryCount(), 1);
        // b is still listed and is passed over. a was removed, so it is taken again and goes to
        // the end, as row 1, rather than back to its old place.
        bench.list->AddChosenFiles({b, a});
        QCOMPARE(bench.list->EntryCount(), 2);
        QCOMPARE(bench.list->EntryPath(1), a);
        bench.list->OnClearAll();
        // The list must forget the paths it knew when it is cleared; otherwise a would be taken
        // for a duplicate here.
        bench.list->AddChosenFiles({a});
        QCOMPARE(bench.list->EntryCount(), 1);
    }

    // Whatever ways a folder's documents arrive, and in whichever order, each is listed once:
    // the folder twice, through a link to it, through a path with "..", dropped, and handed
    // over together with one of its own documents.
    void aDocumentIsListedOnceHoweverItArrives_data() {
        // Each word in a row names one step, and the test turns the steps into calls on one list
        // in the order given. Every row has to end with the same two documents.
        QTest::addColumn<QStringList>("ways");
        QTest::newRow("Add Folder twice") << QStringList{"folder", "folder"};
        QTest::newRow("folder, then through a link") << QStringList{"folder", "link-folder"};
        QTest::newRow("a file by .., then its folder") << QStringList{"dots-file", "folder"};
        QTest::newRow("folder, then dropped files") << QStringList{"folder", "drop"};
        QTest::newRow("a file and its folder handed over") << QStringList{"handover"};
        QTest::newRow("handed over, then Add Folder") << QStringList{"handover", "folder"};
    }

    void aDocumentIsListedOnceHoweverItArrives() {
        QFETCH(QStringList, ways);
        ListBench bench;
        // The rows would get in each other's way in the shared folder: the link made below can be
        // created once, and a second attempt under the same name fails.
        const QTemporaryDir row;  // a folder of the row's own
        const QDir root(row.path());
        // The folder sub stays empty. It has to exist because one of the paths goes into it and
        // out again with "..", which the file system can follow only through a real folder.
        QVERIFY(root.mkpath("docs/sub"));
        const QDir docs(root.filePath("docs"));
        const QString a = WriteFile(docs, "a.xps", 10);
        const QString b = WriteFile(docs, "b.xps", 10);
        QVERIFY(QFile::link(docs.absolutePath(), root.filePath("link")));
        // A new word in the table needs a branch here; a word that matches none adds nothing.
        for (const QString& way : ways) {
            if (way == "folder") {
                bench.list->AddFolderFiles(docs.absolutePath());
            } else if (way == "link-folder") {
                bench.list->AddFolderFiles(root.filePath("link"));
            } else if (way == "dots-file") {
                // Goes into sub and back out, so the text differs from the plain path while the
                // file is the same a.xps.
                bench.list->AddChosenFiles({docs.absolutePath() + "/sub/../a.xps"});
            } else if (way == "drop") {
                // The drop has b ahead of a, and then a once more through the linked folder: three
                // addresses for two documents.
                bench.list->OnDropFiles({QUrl::fromLocalFile(b), QUrl::fromLocalFile(a),
                                         QUrl::fromLocalFile(root.filePath("link/a.xps"))});
            } else if (way == "handover") {
                // One call with a file, the folder that holds it and the folder's other file
                // through the link, so duplicates have to be found inside a single batch as well.
                bench.list->AddPaths({a, docs.absolutePath(), root.filePath("link/b.xps")});
            }
        }
        QCOMPARE(bench.list->EntryCount(), 2);
        QCOMPARE(bench.filesCount.text(), QString("Files Count: 2"));
        QStringList names;
        for (int index = 0; index < bench.list->EntryCount(); ++index) {
            names << QFileInfo(bench.list->EntryPath(index)).fileName();
        }
        // File names are compared instead of paths, and sorted first, because the way a document
        // arrived decides both the path it is listed under and its place.
        names.sort();
        QCOMPARE(names, (QStringList{"a.xps", "b.xps"}));
    }

    // A document is known by its content when it is added by itself: an XPS package saved as
    // ".pdf" is listed; a folder scan keeps to the extensions.
    void anXpsPackageOfAnyNameIsListedWhenAddedByItself() {
        ListBench bench;
        QVERIFY(dir().mkpath("saved"));
        const QString saved = dir().filePath("saved/Report.pdf");
        // A real package under the wrong extension, which the 'x' files of WriteFile could not
        // stand for.
        QVERIFY(testsupport::WriteXpsDocument(saved.toStdString(), testsupport::StandardPages(1)));
        const QString zip = dir().filePath("saved/Photos.zip");
        // XPS packages are ZIP archives, so this one has the right container but no relationships
        // part. It shows that being a ZIP file is not enough.
        QVERIFY(testsupport::WriteZip(zip.toStdString(), {{"a.txt", "no relationships"}}));
        const QString pdf = WriteFile(QDir(dir().filePath("saved")), "Real.pdf", 10);

        // The scan comes first, on an empty list: no name in the folder has a listed extension, so
        // the package is passed over here and taken when dropped below.
        bench.list->AddFolderFiles(dir().filePath("saved"));
        QCOMPARE(bench.list->EntryCount(), 0);
        // The two refused files come first, so the test also shows that they do not stop the one
        // after them.
        bench.list->OnDropFiles({QUrl::fromLocalFile(zip), QUrl::fromLocalFile(pdf),
                                 QUrl::fromLocalFile(saved)});
        QCOMPARE(bench.list->EntryCount(), 1);
        QCOMPARE(bench.list->EntryPath(0), saved);
        QCOMPARE(bench.list->EntryStatus(0), QString("Ready"));
    }

    void addFilesDialogStartsAtTheStoredFileAndListsTheChoice() {
        settings::ProfileStore profile(dir().filePath("Profile.ini").toStdString());
        const QString a = WriteFile(dir(), "a.xps", 10);
        const QString b = WriteFile(dir(), "b.xps", 10);
        // The stored value is a file, not a folder; the dialog is expected to open in the folder
        // that holds it.
        profile.WriteString("Set", "AddFile", b.toStdString());
        ListBench bench(&profile);

        QString shownFolder;
        QStringList shownFilters;
        // OnAddFiles blocks while its dialog is open, so the steps are queued beforehand and run
        // inside the dialog's own event loop. Without a dialog the handler returns, and the empty
        // filters then fail the comparison after the call.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            shownFolder = dialog->directory().absolutePath();
            QCOMPARE(dialog->windowTitle(), QString("Pelquin Vellora"));
            shownFilters = dialog->nameFilters();
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
            // The dialog's name field takes several files as quoted names separated by spaces,
            // looked up in the folder it is showing.
            dialog->selectFile(QStringLiteral("\"a.xps\" \"b.xps\""));
            // QFileDialog::accept is protected, so it is called by name through the meta-object
            // system.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        bench.list->OnAddFiles();
        QCOMPARE(shownFilters,
                 (QStringList{"XPS Files (*.xps *.oxps)", "All Files (*)"}));
        QCOMPARE(shownFolder, dir().absolutePath());
        QCOMPARE(bench.list->EntryCount(), 2);
        QCOMPARE(bench.list->EntryPath(0), a);
        QCOMPARE(bench.list->EntryPath(1), b);

        // Cancelling changes nothing.
        QTimer::singleShot(0, [] {
            // Closing a dialog rejects it, the same as Cancel. The two files from the first round
            // have to remain as they are.
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                dialog->close();
            }
        });
        bench.list->OnAddFiles();
        QCOMPARE(bench.list->EntryCount(), 2);
    }

    void aFolderGivesItsOwnDocumentsOnly() {
        ListBench bench;
        QVERIFY(dir().mkpath("docs/sub"));
        QDir docs(dir().filePath("docs"));
        // b is written before A, so the order expected below is by name and not by creation. The
        // .txt file, the file one level down and the folder named like a document are the three
        // things to be left out.
        WriteFile(docs, "b.xps", 10);
        WriteFile(docs, "A.XPS", 10);
        WriteFile(docs, "c.txt", 10);
        WriteFile(docs, "d.oxps", 10);
        WriteFile(QDir(docs.filePath("sub")), "deep.xps", 10);
        QVERIFY(docs.mkdir("folder.xps"));

        bench.list->AddFolderFiles(docs.absolutePath());
        QCOMPARE(bench.list->EntryCount(), 3);
        QCOMPARE(bench.list->EntryPath(0), docs.filePath("A.XPS"));
        QCOMPARE(bench.list->EntryPath(1), docs.filePath("b.xps"));
        QCOMPARE(bench.list->EntryPath(2), docs.filePath("d.oxps"));
        QCOMPARE(bench.filesCount.text(), QString("Files Count: 3"));
        QCOMPARE(bench.selected.text(), QString("Selected: 1"));

        // A folder that cannot be read adds nothing and says nothing.
        bench.list->AddFolderFiles(dir().filePath("nowhere"));
        QCOMPARE(bench.list->EntryCount(), 3);
    }

    void dropsTakeFilesAndFoldersAndNothingDuringAJob() {
        ListBench bench;
        const QString a = WriteFile(dir(), "a.xps", 10);
        const QString b = WriteFile(dir(), "b.oxps", 10);
        // This folder is named like a document, so the drop has to look at what the path is and
        // not just at its extension.
        QVERIFY(dir().mkdir("dropped.xps"));
        const QString inside = WriteFile(QDir(dir().filePath("dropped.xps")), "in.xps", 10);
        // Four addresses in mixed order: a folder, a file, a web address and another file. The web
        // address has no local path, so three documents can come of it.
        const QList<QUrl> drop = {QUrl::fromLocalFile(dir().filePath("dropped.xps")),
                                  QUrl::fromLocalFile(a), QUrl("https://example.org/c.xps"),
                                  QUrl::fromLocalFile(b)};
        // The same drop is made twice, first during a job and then without one, so the flag is the
        // one difference between none and three entries.
        bench.converting = 1;
        bench.list->OnDropFiles(drop);
        QCOMPARE(bench.list->EntryCount(), 0);

        bench.converting = 0;
        bench.list->OnDropFiles(drop);
        QCOMPARE(bench.list->EntryCount(), 3);
        // The folder's content takes the folder's place in the drop, ahead of the files that
        // follow it.
        QCOMPARE(bench.list->EntryPath(0), inside);
        QCOMPARE(bench.filesCount.text(), QString("Files Count: 3"));
        QCOMPARE(bench.selected.text(), QString("Selected: 1"));
        QVERIFY(bench.start.isEnabled());
    }

    // With "Include sub-folders" (the profile keeps it), Add Folder, a dropped folder and a
    // folder handed over give the documents of the whole tree, each with its sub-folder; a
    // tree with one name in every folder gives distinct entries whose shown text ends in the
    // folder that tells them apart.
    void subFoldersAreTakenWhenChosen() {
        settings::ProfileStore profile(dir().filePath("Profile.ini").toStdString());
        ListBench bench(&profile);
        QVERIFY(dir().mkpath("tree/2024-01/notes"));
        QVERIFY(dir().mkpath("tree/2024-02"));
        // A name with a leading dot is hidden on Unix; the document put in this folder is not
        // among those expected.
        QVERIFY(dir().mkpath("tree/.cache"));
        const QDir tree(dir().filePath("tree"));
        WriteFile(tree, "scan.xps", 10);
        WriteFile(QDir(tree.filePath("2024-01")), "scan.xps", 10);
        WriteFile(QDir(tree.filePath("2024-01/notes")), "scan.OXPS", 10);
        WriteFile(QDir(tree.filePath("2024-02")), "scan.xps", 10);
        WriteFile(QDir(tree.filePath(".cache")), "scan.xps", 10);
        // This link inside the tree points back to its top. A scan that followed it would come
        // round to the same folders again, so the expected list has nothing from it.
        QVERIFY(QFile::link(tree.absolutePath(), tree.filePath("2024-02/back")));

        // The dialog shows the choice as the profile keeps it, and keeps what the user ticks.
        bool shownUnticked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            // The tick box is found by its object name, so renaming it in the dialog means
            // changing it here.
            auto* box = dialog->findChild<QCheckBox*>("includeSubFolders");
            // Rejecting lets the blocked OnAddFolder return; shownUnticked is then still false and
            // the test fails instead of hanging.
            if (box == nullptr) {
                dialog->reject();
                return;
            }
            // The state is recorded before the box is ticked, and checked once the dialog has
            // closed.
            shownUnticked = box->isVisible() && !box->isChecked() &&
                            box->text() == QStringLiteral("Include sub-folders");
            box->setChecked(true);
            dialog->setDirectory(tree.absolutePath());
            dialog->selectFile(tree.absolutePath());
            // Queued, so the dialog takes in the new folder and selection and this handler returns
            // before it closes.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        bench.list->OnAddFolder();
        QVERIFY(shownUnticked);
        // The tick was made in the dialog and is read back from the profile, so the choice
        // outlasts the dialog.
        QCOMPARE(profile.GetInt("Set", "SubFolders", 0), 1);
        // The order is by relative path, so the documents of a sub-folder come before scan.xps at
        // the top.
        const QStringList expected = {"2024-01/notes/scan.OXPS", "2024-01/scan.xps",
                                      "2024-02/scan.xps", "scan.xps"};
        QCOMPARE(bench.list->EntryCount(), static_cast<int>(expected.size()));
        for (int i = 0; i < bench.list->EntryCount(); ++i) {
            QCOMPARE(bench.list->EntryPath(i), tree.filePath(expected[i]));
            // Keeps everything up to and including the last slash: "2024-01/notes/scan.OXPS" has
            // it at index 13, so 14 characters remain, "2024-01/notes/". For "scan.xps"
            // lastIndexOf gives -1, the length is 0 and the sub-folder is empty.
            const QString folder = expected[i].left(expected[i].lastIndexOf('/') + 1);
            QCOMPARE(bench.list->EntrySubFolder(i), folder);
        }
        // Names are cut at their end, folders in their middle.
        QCOMPARE(bench.list->textElideMode(), Qt::ElideRight);

        // The same tree again, dropped or handed over, adds nothing.
        bench.list->OnDropFiles({QUrl::fromLocalFile(tree.absolutePath())});
        bench.list->AddPaths({tree.filePath("2024-02"), tree.filePath("scan.xps")});
        QCOMPARE(bench.list->EntryCount(), static_cast<int>(expected.size()));

        // Unticked again, a folder gives only the documents directly in it.
        bench.list->SetIncludeSubFolders(false);
        // The list is emptied first, because the scan.xps at the top is still listed and would be
        // passed over as a duplicate.
        bench.list->OnClearAll();
        bench.list->OnDropFiles({QUrl::fromLocalFile(tree.absolutePath())});
        QCOMPARE(bench.list->EntryCount(), 1);
        QCOMPARE(bench.list->EntrySubFolder(0), QString());
    }

    // Add Folder opens where it was last used: at the home folder the first time, then at the
    // folder chosen (kept in the profile), and at the nearest folder still there once that one
    // has gone.
    void addFolderOpensWhereItWasLastUsed() {
        const QString home = dir().filePath("home");
        QVERIFY(dir().mkpath("home") && dir().mkpath("disk/scans/2024"));
        // The home folder is replaced for this test and the old value kept, since the environment
        // belongs to the whole process and later tests share it.
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.toLocal8Bit());
        // A profile of its own: the other tests' folders are kept in theirs.
        settings::ProfileStore profile(dir().filePath("FolderProfile.ini").toStdString());
        ListBench bench(&profile);
        const QString scans = dir().filePath("disk/scans/2024");
        WriteFile(QDir(scans), "scan.xps", 10);
        QStringList openedAt;
        // One visit to the dialog: queues a handler that notes the folder shown and then picks the
        // choice, or cancels when the choice is empty, and after that makes the blocking call. The
        // handler must be queued first, or nothing would be there to close the dialog.
        const auto chooseOnce = [&](const QString& choice) {
            // The choice is captured by value and the record of folders by reference, because each
            // visit adds to the same record.
            QTimer::singleShot(0, [&openedAt, choice] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr) {
                    return;
                }
                openedAt << dialog->directory().absolutePath();
                if (choice.isEmpty()) {
                    dialog->reject();
                    return;
                }
                dialog->setDirectory(choice);
                dialog->selectFile(choice);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            });
            bench.list->OnAddFolder();
        };
        chooseOnce(scans);
        QCOMPARE(bench.list->EntryCount(), 1);
        QCOMPARE(profile.GetString("Set", "AddFolder", ""), scans.toStdString());
        chooseOnce({});  // cancelled: the folder kept stays
        QCOMPARE(profile.GetString("Set", "AddFolder", ""), scans.toStdString());
        // Takes away the folder named in the profile but leaves its parent, disk/scans, which is
        // then the nearest one still there.
        QVERIFY(QDir(scans).removeRecursively());
        chooseOnce({});
        // Another list reading the same profile (the next start) opens there too.
        ListBench later(&profile);
        QCOMPARE(later.list->AddFolderStartPath(), dir().filePath("disk/scans"));
        // Put back before the final comparison, so a failure there does not leave the changed home
        // folder to later tests.
        qputenv("HOME", oldHome);
        // The three visits in order: nothing stored yet, the folder chosen, and its parent once
        // the folder was deleted. The cancelled second visit did not alter where the third began.
        QCOMPARE(openedAt, (QStringList{home, scans, dir().filePath("disk/scans")}));
    }

    // Removing selected entries: the entry that followed the first removed is selected
    // afterwards, so that Del pressed again goes on down the list.
    void removeSelectsTheEntryAfterTheFirstRemoved_data() {
        // Six documents, d0 to d5, in each row. The selected row afterwards is the smaller of the
        // first removed index and the last index left: removing 2 and 4 leaves d0, d1, d3, d5 and
        // selects row 2, d3; removing 4 and 5 leaves four, so 4 becomes 3.
        QTest::addColumn<QList<int>>("remove");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QString>("firstLeft");
        QTest::newRow("2 and 4 of six") << QList<int>{2, 4} << 4 << 2 << "d0.xps";
        QTest::newRow("entry 0") << QList<int>{0} << 5 << 0 << "d1.xps";
        QTest::newRow("the last") << QList<int>{5} << 5 << 4 << "d0.xps";
        // d1, next after the first removed, goes as well, so the selection falls on d2, the first
        // that is left, now row 0.
        QTest::newRow("0, 1 and 5") << QList<int>{0, 1, 5} << 3 << 0 << "d2.xps";
        QTest::newRow("4 and 5: the new last") << QList<int>{4, 5} << 4 << 3 << "d0.xps";
    }
    void removeSelectsTheEntryAfterTheFirstRemoved() {
        QFETCH(QList<int>, remove);
        QFETCH(int, left);
        QFETCH(int, selectedAfter);
        QFETCH(QString, firstLeft);
        ListBench bench;
        QStringList paths;
        for (int i = 0; i < 6; ++i) {
            paths << WriteFile(dir(), QString("d%1.xps").arg(i), 10);
        }
        bench.list->AddChosenFiles(paths);
        // Adding the files selected row 0; without this, d0 would be removed along with the chosen
        // rows.
        bench.list->clearSelection();
        for (int row : remove) {
            bench.list->topLevelItem(row)->setSelected(true);
        }
        bench.list->OnRemove();
        QCOMPARE(bench.list->EntryCount(), left);
        QCOMPARE(bench.SelectedRows(), QList<int>{selectedAfter});
        QCOMPARE(QFileInfo(bench.list->EntryPath(0)).fileName(), firstLeft);
        // The right count could still hide the wrong rows, so each remaining path is compared with
        // each removed one.
        for (int row = 0; row < left; ++row) {
            for (int removed : remove) {
                QVERIFY(bench.list->EntryPath(row) != paths[removed]);
            }
        }
        QCOMPARE(bench.filesCount.text(), QString("Files Count: %1").arg(left));
        QCOMPARE(bench.selected.text(), QString("Selected: 1"));
    }

    void removingOrClearingEverythingShutsTheButtons() {
        ListBench bench;
        bench.list->AddChosenFiles({WriteFile(dir(), "a.xps", 10), WriteFile(dir(), "b.xps", 10)});
        bench.list->selectAll();
        bench.list->OnRemove();
        QCOMPARE(bench.list->EntryCount(), 0);
        QVERIFY(!bench.remove.isEnabled());
        QVERIFY(!bench.start.isEnabled());
        QCOMPARE(bench.filesCount.text(), QString("Files Count: 0"));
        QCOMPARE(bench.selected.text(), QString("Selected: 0"));
        // The list is empty by now, so this also covers the command being given with nothing to
        // act on.
        bench.list->OnRemove();  // nothing selected: nothing happens

        // The list has to be usable again after being emptied: Start comes back with the first
        // document.
        bench.list->AddChosenFiles({WriteFile(dir(), "c.xps", 10)});
        QVERIFY(bench.start.isEnabled());
        bench.list->OnClearAll();
        QCOMPARE(bench.list->EntryCount(), 0);
        QVERIFY(!bench.remove.isEnabled());
        QVERIFY(!bench.start.isEnabled());
        QCOMPARE(bench.filesCount.text(), QString("Files Count: 0"));
        QCOMPARE(bench.selected.text(), QString("Selected: 0"));
    }

    void keysAndClicksSetTheSelectionCounter() {
        ListBench bench;
        // The clicks below need rows laid out in a visible window.
        bench.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.host));
        // Ctrl+A on an empty list.
        QTest::keyClick(bench.list, Qt::Key_A, Qt::ControlModifier);
        // With no rows to select, Ctrl+A must not enable Remove.
        QVERIFY(!bench.remove.isEnabled());
        QCOMPARE(bench.selected.text(), QString("Selected: 0"));

        QStringList paths;
        for (int i = 0; i < 3; ++i) {
            paths << WriteFile(dir(), QString("k%1.xps").arg(i), 10);
        }
        bench.list->AddChosenFiles(paths);
        QTest::keyClick(bench.list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(bench.SelectedRows().size(), 3);
        QCOMPARE(bench.selected.text(), QString("Selected: 3"));

        // The arrow keys move the selection and the counter follows, with Shift too: the
        // keyboard's selection is counted as it is made, not at the next click.
        bench.list->SelectOnly(0);
        QTest::keyClick(bench.list, Qt::Key_Down);
        QCOMPARE(bench.SelectedRows(), QList<int>{1});
        QCOMPARE(bench.selected.text(), QString("Selected: 1"));
        // Shift keeps row 1 as the anchor, so moving up to row 0 selects both instead of moving
        // the selection.
        QTest::keyClick(bench.list, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(bench.SelectedRows(), (QList<int>{0, 1}));
        QCOMPARE(bench.selected.text(), QString("Selected: 2"));
        QVERIFY(bench.remove.isEnabled());
        // The current entry is row 0 after the step up, so row 1 stays selected and the count
        // falls from 2 to 1.
        QTest::keyClick(bench.list, Qt::Key_Space, Qt::ControlModifier);  // unselects the current
        QCOMPARE(bench.selected.text(), QString("Selected: 1"));

        // A click on an entry.
        const QRect row2 = bench.list->visualItemRect(bench.list->topLevelItem(2));
        // visualItemRect gives viewport coordinates, so the click has to be sent to the viewport
        // and not to the list.
        QTest::mouseClick(bench.list->viewport(), Qt::LeftButton, {}, row2.center());
        QCOMPARE(bench.SelectedRows(), QList<int>{2});
        QCOMPARE(bench.selected.text(), QString("Selected: 1"));

        // A click on empty space clears the selection and shuts Remove.
        const QPoint below(5, bench.list->viewport()->height() - 3);
        // The point is 3 pixels above the bottom of the viewport, below the three rows, so it hits
        // no entry.
        QTest::mouseClick(bench.list->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(bench.selected.text(), QString("Selected: 0"));
        QVERIFY(!bench.remove.isEnabled());

        // Del removes the selection.
        bench.list->SelectOnly(1);
        // Row 1 of three goes, the entry from row 2 moves up, and it is the one selected: the rule
        // for removals, reached here through the key.
        QTest::keyClick(bench.list, Qt::Key_Delete);
        QCOMPARE(bench.list->EntryCount(), 2);
        QCOMPARE(bench.SelectedRows(), QList<int>{1});
    }

    void duringAJobKeysClicksAndCommandsChangeNothing() {
        ListBench bench;
        bench.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bench.host));
        // The files have to be added before the flag is set, since the list takes none afterwards.
        // Row 0 is selected by the addition, which is the 1 the counter must still show at the
        // end.
        bench.list->AddChosenFiles({WriteFile(dir(), "a.xps", 10), WriteFile(dir(), "b.xps", 10)});
        bench.converting = 1;
        QTest::keyClick(bench.list, Qt::Key_Delete);
        QTest::keyClick(bench.list, Qt::Key_A, Qt::ControlModifier);
        bench.list->OnRemove();
        bench.list->OnClearAll();
        bench.list->AddChosenFiles({WriteFile(dir(), "c.xps", 10)});
        // The shared folder holds a.xps, b.xps and c.xps at least, so c.xps would appear if the
        // scan were let through.
        bench.list->AddFolderFiles(dir().absolutePath());
        QCOMPARE(bench.list->EntryCount(), 2);
        QCOMPARE(bench.selected.text(), QString("Selected: 1"));
        bench.list->OnListRightClick(QPoint(10, 10));  // shows no menu: would block otherwise
        QCOMPARE(bench.list->EntryCount(), 2);
    }

    void contextMenuItemsFollowTheList() {
        ListBench bench;
        struct Expect {
            bool deleteUsable;
            bool clearUsable;
            bool viewUsable;
            bool showOutputsUsable;
            bool convertOnlyUsable;
        };
        // Builds a new menu for each call, because the items' state is settled when the menu is
        // made. Actions are told apart by the number in their data, while texts and order are
        // compared as a whole at the end.
        auto check = [&](const Expect& expect) {
            const std::unique_ptr<QMenu> menu = bench.list->CreateListMenu();
            QStringList texts;
            for (QAction* action : menu->actions()) {
                texts << (action->isSeparator() ? QString("-") : action->text());
                // An action without data gives 0 here, which matches none of the numbers below.
                const int id = action->data().toInt();
                if (id == 32773) {
                    QCOMPARE(action->isEnabled(), expect.deleteUsable);
                } else if (id == 32774) {
                    QCOMPARE(action->isEnabled(), expect.clearUsable);
                } else if (id == 32776 || id == 32777 || id == 32780) {
                    // These three actions share one condition: they need a selected entry, but are
                    // usable with several selected.
                    QCOMPARE(action->isEnabled(), expect.viewUsable);
                } else if (id == 32778) {
                    QCOMPARE(action->isEnabled(), expect.showOutputsUsable);
                } else if (id == 32779) {
                    QCOMPARE(action->isEnabled(), expect.convertOnlyUsable);
                } else if (!action->isSeparator()) {
                    // What remains are the two commands that add files, usable even when the list
                    // is empty.
                    QVERIFY(action->isEnabled());
                }
            }
            QCOMPARE(texts, (QStringList{"Add &File(s)...", "Add F&older...", "-",
                                         "&Delete Selected Items", "&Clear All Items", "-",
                                         "&View Original File", "Open O&utput Folder",
                                         "&Show Outputs", "Copy &Path", "-",
                                         "Convert Only &This"}));
            // Delete shows its key as the desktop shows shortcuts; unusable items look unusable.
            QCOMPARE(menu->actions()[3]->shortcut(), QKeySequence(QKeySequence::Delete));
            // Qt can leave shortcuts out of context menus, depending on the platform, so the item
            // has to ask for its key to be shown.
            QVERIFY(menu->actions()[3]->isShortcutVisibleInContextMenu());
            QVERIFY(menu->palette().color(QPalette::Disabled, QPalette::Text) !=
                    menu->palette().color(QPalette::Active, QPalette::Text));
        };
        // An empty list leaves just the two adding commands usable.
        check({false, false, false, false, false});
        bench.list->AddChosenFiles({WriteFile(dir(), "a.xps", 10), WriteFile(dir(), "b.xps", 10)});
        // Show Outputs once a run has written files for the entry the menu is about (the first
        // selected).
        check({true, true, true, false, true});
        // The output is recorded for row 1 while row 0 is selected, so Show Outputs must stay
        // unusable until the selection moves to row 1.
        bench.list->SetEntryOutputs(1, {dir().filePath("b_001.jpg")});
        check({true, true, true, false, true});
        bench.list->SelectOnly(1);
        check({true, true, true, true, true});
        QCOMPARE(bench.list->EntryOutputs(1), QStringList{dir().filePath("b_001.jpg")});
        // Convert Only This is about one document.
        bench.list->selectAll();
        // With both selected the menu is about a.xps, the first, which has no outputs; two
        // documents also rule out converting "this" one.
        check({true, true, true, false, false});
        bench.list->clearSelection();
        // Without a selection Clear All is the one item of the five checked that stays usable,
        // since it needs entries but no selection.
        check({false, true, false, false, false});
    }

    void rightClickCountsTheSelectionAndRunsTheChosenCommand() {
        ListBench bench;
        bench.list->AddChosenFiles({WriteFile(dir(), "a.xps", 10), WriteFile(dir(), "b.xps", 10)});
        bench.list->selectAll();
        // Showing the menu blocks the right click, so the choice is queued ahead and made from the
        // menu's event loop.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            // Looks the command up by its number instead of its text, then makes it the active
            // item so that Return triggers it.
            for (QAction* action : menu->actions()) {
                if (action->data().toInt() == 32774) {
                    menu->setActiveAction(action);
                }
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        bench.list->OnListRightClick(QPoint(20, 20));
        // Clear All was the command chosen, so an empty list shows that the menu's answer was
        // carried out.
        QCOMPARE(bench.list->EntryCount(), 0);
        QCOMPARE(bench.selected.text(), QString("Selected: 0"));
    }

    void viewOriginalOpensTheFirstSelectedDocument() {
        // Made before the first request, so that the addresses the list asks to open can be read
        // from its urls.
        UrlRecorder recorder;
        ListBench bench;
        // With nothing selected there is no document to open, so no address is recorded.
        bench.list->OnViewOriginal();
        QVERIFY(recorder.urls.isEmpty());
        const QString a = WriteFile(dir(), "a.xps", 10);
        const QString b = WriteFile(dir(), "b.xps", 10);
        bench.list->AddChosenFiles({a, b});
        bench.list->clearSelection();
        // Row 1 is selected and not row 0, so that opening simply the first entry of the list
        // would be caught.
        bench.list->topLevelItem(1)->setSelected(true);
        bench.list->OnViewOriginal();
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(b)});
    }

private:
    // Makes a new QDir on each call, so a test may use it without affecting what another sees.
    QDir dir() const { return QDir(folder_.path()); }
    // One folder for all the tests of the run; it is deleted with its contents when the test
    // object is destroyed.
    QTemporaryDir folder_;
};

QTEST_MAIN(FileListTest)
#include "FileListTest.moc"
