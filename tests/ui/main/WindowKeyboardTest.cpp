// The main window by keyboard and for screen readers: the tab order, the Alt letters, the
// standard shortcuts, the visible focus, the accessible names, and the output folder typed into
// its box.
#include <QAbstractButton>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "resources/templates/MainWindowTemplate.h"
#include "settings/ProfileStore.h"
#include "tests/support/TestDocuments.h"
#include "tests/ui/main/ModalCatcher.h"
#include "tests/ui/main/UrlRecorder.h"
#include "ui/controls/ThemedButton.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"
#include "ui/main/OutputsWindow.h"
#include "ui/main/ProblemsDialog.h"
#include "ui/sheet/PropSheet.h"
#include "ui/sheet/SettingsPage.h"

using ui::main::CConvertDlg;

namespace {

namespace ids = resources::templates::main_window;

// The Alt letter of a caption ("Add F&older" gives 'o'); 0 when it has none.
QChar AltLetter(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (caption[i + 1] != QLatin1Char('&')) {
                return caption[i + 1].toLower();
            }
            ++i;
        }
    }
    return {};
}

// Every control of `root` that the Tab key reaches has an accessible name, every one with a
// caption an Alt letter, and no letter is used twice among them, the frame titles and the
// labels tied to a field.
void CheckNamesAndLetters(QWidget& root, const QList<QWidget*>& extra = {}) {
    QSet<QChar> letters;
    const auto take = [&letters](const QString& caption, const QString& what) {
        const QChar letter = AltLetter(caption);
        QVERIFY2(!letter.isNull(), qPrintable(what + ": no Alt letter in \"" + caption + "\""));
        QVERIFY2(!letters.contains(letter),
                 qPrintable(what + ": Alt letter " + QString(letter) + " used twice"));
        letters.insert(letter);
    };
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    for (QWidget* widget : extra) {
        if (!widgets.contains(widget)) {
            widgets += widget;
        }
    }
    for (QWidget* widget : widgets) {
        if (!widget->isVisibleTo(&root) && !extra.contains(widget)) {
            continue;
        }
        const QString what = QString::fromLatin1(widget->metaObject()->className()) + " " +
                             widget->objectName();
        if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            widget->focusProxy() == nullptr && qobject_cast<QWidget*>(widget->parent()) != nullptr &&
            !qobject_cast<QComboBox*>(widget->parentWidget())) {
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(what + ": no name"));
            if (auto* button = qobject_cast<QAbstractButton*>(widget);
                button != nullptr && !button->text().isEmpty()) {
                take(button->text(), what);
            }
        }
        if (auto* frame = qobject_cast<QGroupBox*>(widget);
            frame != nullptr && frame->title().contains(QLatin1Char('&')) &&
            !AltLetter(frame->title()).isNull()) {
            take(frame->title(), what);
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->buddy()) {
            take(label->text(), what);
            QVERIFY2(!label->buddy()->accessibleName().isEmpty(), qPrintable(what));
        }
    }
}

}  // namespace

class WindowKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        qputenv("HOME", path("home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
        QVERIFY(QDir().mkpath(path("home")));
    }
    void cleanup() { folder_.reset(); }

    // Tab goes from the top left to the bottom right and round again.
    void tabOrderReadsLikeTheWindow() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        window.FileList()->AddChosenFiles({WriteDocument("a.xps", 1)});
        Show(window);
        window.Button(CConvertDlg::kAddFiles)->setFocus(Qt::TabFocusReason);
        // Rename... and Delete wait for a chosen preset, so Tab passes them by.
        const QList<int> expected = {ids::kAddFolder,  ids::kRemove,     ids::kSettings,
                                     ids::kHelp,       ids::kFileList,   ids::kFormat,
                                     ids::kPresetList, ids::kSavePreset, ids::kOutputMode,
                                     ids::kBrowse,     ids::kExplore,    ids::kOutputFolder,
                                     ids::kStartStop,  ids::kAddFiles};
        QList<int> seen;
        for (int step = 0; step < expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName().toInt();
        }
        QCOMPARE(seen, expected);
        // Shift+Tab goes back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), window.Control(ids::kStartStop));
    }

    void everyControlIsNamedAndHasItsAltLetter() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        window.FileList()->AddChosenFiles({WriteDocument("a.xps", 1)});
        Show(window);
        // The buttons that show only after a run have theirs too.
        CheckNamesAndLetters(window, {window.ProblemsButton(), window.OpenOutputButton()});
        // The "?" button, an icon without a caption, has its letter all the same.
        QCOMPARE(window.Button(CConvertDlg::kHelp)->shortcut(),
                 QKeySequence(Qt::ALT | Qt::Key_H));
        QVERIFY(window.Button(CConvertDlg::kHelp)->toolTip().contains("Alt+H"));
        // The start button keeps its letter when it turns into the stop button.
        QCOMPARE(window.Button(CConvertDlg::kStartStop)->text(), QString("Start &Converting"));
    }

    // The windows the main window opens have their own letters, each once.
    void theWindowsItOpensHaveTheirLetters() {
        std::vector<std::unique_ptr<QDialog>> windows;
        windows.push_back(std::make_unique<ui::main::ProblemsDialog>(
            nullptr, "1 succeeded, 1 failed",
            std::vector<ui::main::Problem>{{0, "/a.xps", "Failed", "cannot be read", true}}));
        windows.push_back(std::make_unique<ui::main::OutputsWindow>(
            nullptr, "/a.xps", QStringList{"/out/a_001.png", "/out/a_002.png"}));
        for (const auto& window : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            CheckNamesAndLetters(*window);
            if (QTest::currentTestFailed()) {
                qWarning() << "in" << window->metaObject()->className();
                return;
            }
        }
    }

    void everySheetControlIsNamedAndHasItsAltLetter() {
        ui::sheet::CMyPropSheet sheet(nullptr);
        ui::sheet::AddStandardPages(sheet, settings::ConvertSettings(), path("Profile.ini").toStdString());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        for (int index = 0; index < sheet.PageCount(); ++index) {
            sheet.SetCurrentPage(index);
            QApplication::processEvents();
            ui::sheet::CSettingsPage* page = sheet.Page(index);
            QVERIFY(page->IsCreated());
            // A page's letters share the window with OK and Cancel.
            CheckNamesAndLetters(*page, {sheet.OkButton(), sheet.CancelButton()});
            if (QTest::currentTestFailed()) {
                qWarning() << "on page" << page->Caption();
                return;
            }
        }
    }

    void shortcutsAndLetters() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        SelectOutputFolder(window, path("out/"));
        window.FileList()->AddChosenFiles({WriteDocument("a.xps", 1), WriteDocument("b.xps", 1)});
        Show(window);
        QWidget* focus = window.Button(CConvertDlg::kAddFiles);
        focus->setFocus();
        {
            // Ctrl+O: the Add File(s) dialog; F1: the help page itself.
            UrlRecorder opened;
            ModalCatcher catcher(&window);
            QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier);
            QTRY_COMPARE(catcher.seen.size(), 1);
            QCOMPARE(catcher.seen[0].className, QString("QFileDialog"));
            Show(window);
            QTest::keyClick(focus, Qt::Key_F1);
            QCOMPARE(opened.urls.size(), 1);
            QCOMPARE(QFileInfo(opened.urls[0].toLocalFile()).fileName(), QString("help.html"));
        }
        // Alt+T: the preset list; Alt+V: Save as..., which asks for a name.
        QTest::keyClick(focus, Qt::Key_T, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), window.Control(ids::kPresetList));
        {
            ModalCatcher catcher(&window);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
            QTRY_COMPARE(catcher.seen.size(), 1);
            QCOMPARE(catcher.seen[0].className, QString("QInputDialog"));
            QCOMPARE(catcher.seen[0].title, QString("Save Preset"));
            Show(window);
        }
        // Alt+M: the format list, by the frame's letter.
        QTest::keyClick(focus, Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), window.Control(ids::kFormat));
        // Alt+R: Remove, on the selected entry.
        window.FileList()->SelectOnly(1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(window.FileList()->EntryCount(), 1);  // a letter clicks as a key press does
        // Delete in the list removes; Delete in the folder box is the box's.
        auto* box = qobject_cast<QLineEdit*>(window.Control(ids::kOutputFolder));
        const QString folder = box->text();
        QCOMPARE(folder, path("out/"));
        box->setFocus();
        box->setCursorPosition(0);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(window.FileList()->EntryCount(), 1);
        QCOMPARE(box->text(), folder.mid(1));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);  // undone
        QCOMPARE(box->text(), folder);

        // Ctrl+Enter starts, from wherever the focus is; Enter alone still does nothing.
        QTest::keyClick(window.FileList(), Qt::Key_Return);
        QVERIFY(!window.IsConverting());
        QTest::keyClick(window.FileList(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(window.IsConverting());
        // ... and does not stop a running job.
        QTest::keyClick(window.FileList(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!window.IsConverting(), 60000);
        window.WaitForWorker();
        QCOMPARE(window.FileList()->EntryStatus(0), QString("Succeed"));
        QVERIFY(QFileInfo(path("out/a.jpg")).isFile());
    }

    // Every button shows where the focus is, the "?" button (an icon, no caption) too.
    void focusIsVisibleOnEveryButton() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        Show(window);
        for (int slot = 0; slot < CConvertDlg::kButtonCount; ++slot) {
            auto* button = window.Button(static_cast<CConvertDlg::ButtonSlot>(slot));
            if (!button->isEnabled()) {
                continue;
            }
            window.Control(ids::kFormat)->setFocus();
            const QImage without = button->grab().toImage();
            button->setFocus(Qt::TabFocusReason);
            QVERIFY(button->hasFocus());
            const QImage with = button->grab().toImage();
            QVERIFY2(with != without, qPrintable(button->objectName()));
        }
    }

    // A folder typed into the box is checked, made on Start, and offered again later.
    void aTypedOutputFolder() {
        const QString typed = path("typed/deeper");
        {
            CConvertDlg window(nullptr, Options());
            QVERIFY(window.OnInitDialog());
            SelectOutputFolder(window, path("out/"));
            window.FileList()->AddChosenFiles({WriteDocument("Memo.xps", 1)});
            Show(window);
            auto* box = qobject_cast<QLineEdit*>(window.Control(ids::kOutputFolder));
            QVERIFY(box->isEnabled() && !box->isReadOnly());

            // What cannot be used is said, and nothing starts.
            struct Refused {
                QString text;
                QString says;
            };
            QFile blocker(path("file"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            for (const Refused& refused :
                 {Refused{"relative/out", "is not a full path"},
                  Refused{path("file/out"), "could not be created: "},
                  Refused{"   ", "Type the folder"}}) {
                ModalCatcher catcher(&window);
                box->selectAll();
                QTest::keyClicks(box, refused.text);
                window.Button(CConvertDlg::kStartStop)->click();
                QTRY_COMPARE(catcher.seen.size(), 1);
                QVERIFY2(catcher.seen[0].text.contains(refused.says),
                         qPrintable(catcher.seen[0].text));
                QVERIFY(!window.IsConverting());
                QCOMPARE(window.FileList()->EntryStatus(0), QString("Ready"));
            }

            box->selectAll();
            QTest::keyClicks(box, typed + "//");
            window.Button(CConvertDlg::kStartStop)->click();
            QVERIFY(window.IsConverting());
            QTRY_VERIFY_WITH_TIMEOUT(!window.IsConverting(), 60000);
            window.WaitForWorker();
            QCOMPARE(window.FileList()->EntryStatus(0), QString("Succeed"));
            QVERIFY(QFileInfo(typed + "/Memo.jpg").isFile());
            QCOMPARE(box->text(), typed + "/");
            QCOMPARE(window.Output(), (typed + "/").toStdString());
            // "~" is the home folder.
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("~/from-home"));
            window.Button(CConvertDlg::kStartStop)->click();
            QTRY_VERIFY_WITH_TIMEOUT(!window.IsConverting(), 60000);
            window.WaitForWorker();
            QVERIFY(QFileInfo(path("home/from-home/Memo.jpg")).isFile());
            window.close();
        }
        // The next start offers both, newest first, under keys of their own.
        settings::ProfileStore store(path("config/Pelquin/Vellora/Profile.ini").toStdString());
        QCOMPARE(store.GetString("Set", "RecentOutput1", ""), path("home/from-home/").toStdString());
        QCOMPARE(store.GetString("Set", "RecentOutput2", ""), (typed + "/").toStdString());
        QCOMPARE(store.GetString("Set", "output", ""), path("home/from-home/").toStdString());
        CConvertDlg again(nullptr, Options());
        QVERIFY(again.OnInitDialog());
        Show(again);
        auto* box = qobject_cast<QLineEdit*>(again.Control(ids::kOutputFolder));
        QCompleter* completer = box->completer();
        QVERIFY(completer != nullptr);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QTRY_VERIFY(completer->popup()->isVisible());
        QCOMPARE(completer->completionCount(), 2);
        QCOMPARE(completer->popup()->model()->index(0, 0).data().toString(),
                 path("home/from-home/"));
        QCOMPARE(completer->popup()->model()->index(1, 0).data().toString(), typed + "/");
    }

private:
    QString path(const QString& relative) const { return folder_->filePath(relative); }

    ui::main::ConvertDlgOptions Options() const {
        ui::main::ConvertDlgOptions options;
        options.rendererPath = VELLORA_TEST_RENDERER;
        // Runs here follow each other at once; the pause after a run has its own test.
        options.restartPause = std::chrono::milliseconds(0);
        QDir().mkpath(path("tmp"));
        options.tempRoot = path("tmp").toStdString();
        options.statusPause = std::chrono::milliseconds(0);
        return options;
    }

    QString WriteDocument(const QString& name, int pages) const {
        const QString file = path(name);
        if (!testsupport::WriteXpsDocument(file.toStdString(), testsupport::StandardPages(pages))) {
            return {};
        }
        return file;
    }

    static void Show(CConvertDlg& window) {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    static void SelectOutputFolder(CConvertDlg& window, const QString& folder) {
        qobject_cast<QComboBox*>(window.Control(ids::kOutputMode))->setCurrentIndex(1);
        window.OnOutputModeChanged();
        window.SetOutput(folder.toStdString());
    }

    std::unique_ptr<QTemporaryDir> folder_;
};

QTEST_MAIN(WindowKeyboardTest)
#include "WindowKeyboardTest.moc"
