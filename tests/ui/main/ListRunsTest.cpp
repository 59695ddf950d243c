// The runs the list's menu starts or looks back on, through the window with the real renderer
// and engine: the files a document's last run wrote (in the file manager, or in a list to copy
// from where there is none), a run of one document, documents handed over during a run, and
// closing while they wait for the next one.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "resources/templates/MainWindowTemplate.h"
#include "tests/support/TestDocuments.h"
#include "tests/ui/main/ModalCatcher.h"
#include "tests/ui/main/UrlRecorder.h"
#include "tests/ui/support/WindowSandbox.h"
#include "ui/controls/ThemedButton.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"
#include "ui/main/OutputsWindow.h"

using ui::main::CConvertDlg;

namespace {

namespace ids = resources::templates::main_window;

// Answers the next question the window asks with `answer`, noting its text.
void AnswerNextQuestion(QMessageBox::StandardButton answer, QString* asked,
                        QMessageBox::StandardButtons* offered) {
    QTimer::singleShot(50, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        *asked = box->text();
        *offered = box->standardButtons();
        box->button(answer)->click();
    });
}

}  // namespace

class ListRunsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        sandbox_ = std::make_unique<uitest::WindowSandbox>();
        QVERIFY(sandbox_->IsValid());
        sandbox_->Enter();
    }
    void cleanup() { sandbox_.reset(); }

    // Convert Only This runs the one document with the current settings: only its images are
    // written, the other entries keep what they showed, and its files are then shown by Show
    // Outputs: in the file manager, or, with none, in a list whose Copy Path copies them. A
    // run that takes a document again forgets its old files until it writes new ones.
    void convertOnlyThisAndShowItsOutputs() {
        CConvertDlg window(nullptr, Options());
        QVERIFY(window.OnInitDialog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SelectOutputFolder(window, path("out/"));
        window.FileList()->AddChosenFiles(
            {WriteDocument("First.xps", 1), WriteDocument("Second.xps", 2),
             WriteDocument("Third.xps", 1)});
        window.FileList()->SelectOnly(0);
        window.ConvertOnly(1);
        QVERIFY(window.IsConverting());
        QCOMPARE(window.FileList()->EntryStatus(0), QString("Ready"));
        QCOMPARE(window.FileList()->EntryStatus(2), QString("Ready"));
        WaitForRun(window);
        QCOMPARE(window.FileList()->EntryStatus(1), QString("Succeed"));
        QCOMPARE(window.FileList()->EntryStatus(0), QString("Ready"));
        QCOMPARE(window.FileList()->EntryStatus(2), QString("Ready"));
        QCOMPARE(window.FileList()->EntryPages(1), 2);
        QCOMPARE(QDir(path("out")).entryList(QDir::Files),
                 (QStringList{"Second_001.jpg", "Second_002.jpg"}));
        QCOMPARE(window.SummaryPane()->text(), QString("1 succeeded, 0 failed"));
        // The selection stayed where the user put it.
        QCOMPARE(window.FileList()->FirstSelectedIndex(), 0);
        const QStringList written = {path("out/Second_001.jpg"), path("out/Second_002.jpg")};
        QCOMPARE(window.FileList()->EntryOutputs(1), written);
        QVERIFY(window.FileList()->EntryOutputs(0).isEmpty());

        {
            UrlRecorder opened;
            window.ShowOutputsOf(1);
            QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(path("out"))});
        }
        // No file manager (the test platform has none): the files, to copy from.
        bool shown = false;
        QTimer::singleShot(50, [&shown] {
            auto* outputs = qobject_cast<ui::main::OutputsWindow*>(QApplication::activeModalWidget());
            if (outputs == nullptr) {
                return;
            }
            shown = outputs->Files()->count() == 2 &&
                    outputs->Files()->item(1)->text().endsWith("Second_002.jpg");
            outputs->CopyButton()->click();
            outputs->reject();
        });
        window.ShowOutputsOf(1);
        QVERIFY(shown);
        QCOMPARE(QApplication::clipboard()->text(), written.join('\n'));
        // Files deleted since are left out; none left, a message says so.
        QVERIFY(QFile::remove(written[0]) && QFile::remove(written[1]));
        {
            ModalCatcher catcher(&window);
            window.ShowOutputsOf(1);
            QTRY_COMPARE(catcher.seen.size(), 1);
            QCOMPARE(catcher.seen[0].text,
                     "The files written for " + path("Second.xps") + " are no longer there.");
        }
        // A whole run takes every entry; Third fails this time (made unreadable), so it has
        // no files to show, while the others have their new ones.
        QFile::resize(path("Third.xps"), 10);
        // It writes Second's files again: asked first.
        QString asked;
        QMessageBox::StandardButtons offered;
        AnswerNextQuestion(QMessageBox::Yes, &asked, &offered);
        window.Button(CConvertDlg::kStartStop)->click();
        QVERIFY(asked.startsWith("This run writes the same files"));
        WaitForRun(window);
        QCOMPARE(window.FileList()->EntryStatus(2), QString("Failed"));
        QCOMPARE(window.FileList()->EntryOutputs(0), QStringList{path("out/First.jpg")});
        QCOMPARE(window.FileList()->EntryOutputs(1), written);
        QVERIFY(window.FileList()->EntryOutputs(2).isEmpty());
    }

    // A document handed over during a run is listed at once after the run's own, as waiting
    // for the next run, without moving the selection; the run converts what it started with.
    // Closing then asks: Cancel stays, Yes converts the waiting one and closes once it is done.
    void aDocumentHandedOverDuringARunWaitsForTheNext() {
        CConvertDlg window(nullptr, Options(std::chrono::milliseconds(300)));
        QVERIFY(window.OnInitDialog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SelectOutputFolder(window, path("out/"));
        window.FileList()->AddChosenFiles({WriteDocument("One.xps", 2), WriteDocument("Two.xps", 1)});
        window.FileList()->SelectOnly(1);
        window.Button(CConvertDlg::kStartStop)->click();
        QVERIFY(window.IsConverting());
        QVERIFY(QDir().mkpath(path("late")));
        const QString late = WriteDocument("late/Late.xps", 1);
        window.AddDocuments({late, path("late")});
        QCOMPARE(window.FileList()->EntryCount(), 3);
        QCOMPARE(window.FileList()->EntryPath(2), late);
        QCOMPARE(window.FileList()->EntryStatus(2), QString("Waiting (next run)"));
        QCOMPARE(window.FileList()->FirstSelectedIndex(), 1);
        QCOMPARE(window.FileList()->SelectedCount(), 1);
        QCOMPARE(qobject_cast<QLabel*>(window.Control(ids::kFilesCount))->text(),
                 QString("Files Count: 3"));
        WaitForRun(window);
        QCOMPARE(window.FileList()->EntryStatus(0), QString("Succeed"));
        QCOMPARE(window.FileList()->EntryStatus(1), QString("Succeed"));
        QCOMPARE(window.FileList()->EntryStatus(2), QString("Waiting (next run)"));
        QCOMPARE(window.SummaryPane()->text(), QString("2 succeeded, 0 failed"));
        QVERIFY(!QFileInfo::exists(path("out/Late.jpg")));

        QString asked;
        QMessageBox::StandardButtons offered;
        AnswerNextQuestion(QMessageBox::Cancel, &asked, &offered);
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(asked, QString("A document added during the last run has not been converted. "
                                "Convert it before closing?"));
        QCOMPARE(offered, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY(!window.IsClosing());

        AnswerNextQuestion(QMessageBox::Yes, &asked, &offered);
        QVERIFY(!window.close());
        QVERIFY(window.IsConverting());
        QCOMPARE(window.FileList()->EntryStatus(0), QString("Succeed"));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 60000);
        QCOMPARE(window.FileList()->EntryStatus(2), QString("Succeed"));
        QVERIFY(QFileInfo(path("out/Late.jpg")).size() > 0);
    }

    // No closes at once, leaving the waiting document as it is; ending the session asks
    // nothing.
    void closingWithoutConvertingTheWaitingOnes_data() {
        QTest::addColumn<bool>("endSession");
        QTest::newRow("No") << false;
        QTest::newRow("session ends") << true;
    }
    void closingWithoutConvertingTheWaitingOnes() {
        QFETCH(bool, endSession);
        CConvertDlg window(nullptr, Options(std::chrono::milliseconds(300)));
        QVERIFY(window.OnInitDialog());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SelectOutputFolder(window, path("out/"));
        window.FileList()->AddChosenFiles({WriteDocument("One.xps", 1)});
        window.Button(CConvertDlg::kStartStop)->click();
        window.AddDocuments({WriteDocument("Late.xps", 1)});
        WaitForRun(window);
        QString asked;
        QMessageBox::StandardButtons offered;
        if (endSession) {
            ModalCatcher catcher(&window);
            window.EndSession();
            QCOMPARE(catcher.seen.size(), 0);
        } else {
            AnswerNextQuestion(QMessageBox::No, &asked, &offered);
            QVERIFY(window.close());
            QVERIFY(!asked.isEmpty());
        }
        QVERIFY(!window.isVisible());
        QVERIFY(!window.IsConverting());
        QVERIFY(!QFileInfo::exists(path("out/Late.jpg")));
    }

private:
    QString path(const QString& relative) const { return sandbox_->Path(relative); }

    ui::main::ConvertDlgOptions Options(
        std::chrono::milliseconds pause = std::chrono::milliseconds(0)) const {
        ui::main::ConvertDlgOptions options;
        options.rendererPath = VELLORA_TEST_RENDERER;
        options.tempRoot = path("tmp").toStdString();
        options.statusPause = pause;
        options.restartPause = std::chrono::milliseconds(0);
        return options;
    }

    QString WriteDocument(const QString& name, int pages) const {
        const QString file = path(name);
        return testsupport::WriteXpsDocument(file.toStdString(), testsupport::StandardPages(pages))
                   ? file
                   : QString();
    }

    static void SelectOutputFolder(CConvertDlg& window, const QString& folder) {
        auto* mode = qobject_cast<QComboBox*>(window.Control(ids::kOutputMode));
        mode->setCurrentIndex(1);
        window.OnOutputModeChanged();
        window.SetOutput(folder.toStdString());
        window.OnOutputModeChanged();
    }

    static void WaitForRun(CConvertDlg& window) {
        QTRY_VERIFY_WITH_TIMEOUT(!window.IsConverting(), 60000);
        window.WaitForWorker();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<uitest::WindowSandbox> sandbox_;
};

QTEST_MAIN(ListRunsTest)
#include "ListRunsTest.moc"
