// The window's preset list on its widget tree: Save as..., choosing a preset, Rename... and
// Delete, with the dialogs they open answered as a user would.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "resources/templates/MainWindowTemplate.h"
#include "settings/IniText.h"
#include "tests/ui/support/WindowSandbox.h"
#include "ui/main/CConvertDlg.h"

using ui::main::CConvertDlg;

namespace {

namespace ids = resources::templates::main_window;

// Answers the modal windows that come up while it lives, one answer each, in order: a name for
// the name dialog, or the button for a message box; what each message box said is kept.
class Answers : public QObject {
public:
    // The timer has to run before the click that opens a window: the window's own event loop
    // delivers the timeouts while the test waits in that click.
    explicit Answers(QStringList answers) : answers_(std::move(answers)) {
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start(20);
    }
    QStringList messages;
    // True as soon as the last answer is taken, so it shows that at least as many windows came up
    // as there were answers.
    bool Done() const { return answers_.isEmpty(); }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // A window that comes up after the last answer is left open, so the list must hold one
        // answer for each window expected.
        if (modal == nullptr || answers_.isEmpty()) {
            return;
        }
        // Each window uses up one answer, whatever its kind: with {"Web pages", "No"} the name
        // dialog takes the first and the question about replacing takes the second.
        const QString answer = answers_.takeFirst();
        if (auto* dialog = qobject_cast<QInputDialog*>(modal)) {
            QCOMPARE(dialog->objectName(), QString(CConvertDlg::kPresetNameDialog));
            dialog->setTextValue(answer);
            dialog->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // The text is read before the click, which closes the box.
            messages << box->text();
            // Words other than Yes and No press OK, and the box must have the button that is
            // picked.
            box->button(answer == "Yes"  ? QMessageBox::Yes
                        : answer == "No" ? QMessageBox::No
                                         : QMessageBox::Ok)
                ->click();
        }
    }
    QStringList answers_;
    QTimer timer_;
};

// A file that cannot be opened reads as empty text.
QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Reads the file again on each call, so a comparison sees what is on disk and not what the window
// holds in memory.
std::optional<std::string> Key(const QString& path, const char* key) {
    return settings::FindIniValue(Read(path).toStdString(), "Set", key);
}

}  // namespace

// Each test writes its profile and presets first, then builds the window and calls OnInitDialog,
// then acts on it and compares both the window and the files.
class PresetListTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function. The presets folder is made here because Write
    // opens files but creates no folders.
    void init() {
        sandbox_ = std::make_unique<uitest::WindowSandbox>();
        QVERIFY(sandbox_->IsValid());
        sandbox_->Enter();
        QVERIFY(QDir().mkpath(sandbox_->Path("config/Pelquin/Vellora/Presets")));
    }
    // Runs after a failed test too. The window is local to the test function, so it is gone before
    // its sandbox.
    void cleanup() { sandbox_.reset(); }

    // Save as... keeps the format picked in the window and the profile's settings, not the
    // window's own keys; the new preset is the chosen one, and a name taken is asked about.
    void saveAsKeepsTheFormatAndTheSettings() {
        // The profile has no type key, so the 3 expected in the preset can only come from the
        // format box.
        WriteProfile("[Set]\nxdpi=150\nThreshold=auto\nWindowX=7\noutput=/somewhere/\nmode=1\n");
        CConvertDlg window;
        QVERIFY(window.OnInitDialog());
        auto* format = qobject_cast<QComboBox*>(window.Control(ids::kFormat));
        format->setCurrentIndex(3);
        QVERIFY(!window.Control(ids::kRenamePreset)->isEnabled());
        {
            // The spaces around the name must be dropped, as the file looked for is "Web
            // pages.ini". The block ends this object, and its timer, before the next one starts.
            Answers answers({"  Web pages  "});
            Click(window, ids::kSavePreset);
            QVERIFY(answers.Done());
        }
        const QString saved = PresetPath("Web pages");
        QCOMPARE(Key(saved, "type"), std::optional<std::string>("3"));
        QCOMPARE(Key(saved, "xdpi"), std::optional<std::string>("150"));
        QCOMPARE(Key(saved, "Threshold"), std::optional<std::string>("auto"));
        QCOMPARE(Key(saved, "WindowX"), std::nullopt);
        QCOMPARE(Key(saved, "output"), std::nullopt);
        QCOMPARE(window.PresetList()->currentText(), QString("Web pages"));
        QVERIFY(window.Control(ids::kRenamePreset)->isEnabled());
        QVERIFY(window.Control(ids::kDeletePreset)->isEnabled());

        // The same name again: replaced only when the user says so.
        format->setCurrentIndex(0);
        {
            Answers answers({"Web pages", "No"});
            Click(window, ids::kSavePreset);
            QVERIFY(answers.Done());
            QCOMPARE(answers.messages, QStringList{"Replace the preset \"Web pages\"?"});
        }
        // The format box now stands at 0, so a 3 here means the file was left alone, and the 0
        // after Yes means it was replaced.
        QCOMPARE(Key(saved, "type"), std::optional<std::string>("3"));
        {
            Answers answers({"Web pages", "Yes"});
            Click(window, ids::kSavePreset);
            QVERIFY(answers.Done());
        }
        QCOMPARE(Key(saved, "type"), std::optional<std::string>("0"));
        // A name that cannot be one is said, and nothing is written.
        {
            Answers answers({"sub/escape", "Ok"});
            Click(window, ids::kSavePreset);
            QVERIFY(answers.Done());
            QCOMPARE(answers.messages.size(), 1);
            QVERIFY2(answers.messages[0].contains("cannot hold"), qPrintable(answers.messages[0]));
        }
        // Hidden files are listed too, so a leftover under a hidden name would also show.
        QCOMPARE(QDir(sandbox_->Path("config/Pelquin/Vellora/Presets"))
                     .entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Web pages.ini"});
        // The listing above does not look into subfolders, so this path is checked by itself.
        QVERIFY(!QFile::exists(PresetPath("sub/escape")));
    }

    // Choosing a preset sets every setting and the format: keys the preset lacks go back to
    // their defaults, the window's own keys stay.
    void choosingOneSetsEverySetting() {
        WriteProfile("[Set]\ntype=0\nxdpi=150\nThreshold=auto\nWindowX=7\noutput=/kept/\n");
        WritePreset("print", "[Set]\ntype=4\nxdpi=300\npngc=256 Grays\n");
        WritePreset("archive", "[Set]\ntype=1\n");
        CConvertDlg window;
        QVERIFY(window.OnInitDialog());
        // Expected in name order, though print was written first.
        QCOMPARE(Items(window), (QStringList{"archive", "print"}));
        QCOMPARE(window.PresetList()->currentIndex(), -1);
        QCOMPARE(window.Settings().xdpi, 150);  // listing chooses nothing

        // Chosen with the keyboard, as a user would: the list has the focus, Down picks.
        window.show();
        window.activateWindow();
        // The list can only get the keyboard focus in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.PresetList()->setFocus();
        // From -1 the first Down goes to index 0, archive, and the second to index 1, print.
        QTest::keyClick(window.PresetList(), Qt::Key_Down);
        QTest::keyClick(window.PresetList(), Qt::Key_Down);
        QCOMPARE(window.PresetList()->currentText(), QString("print"));
        QCOMPARE(window.Type(), 4);
        QCOMPARE(window.Settings().xdpi, 300);
        QCOMPARE(window.Settings().Colour(common::formats::Format::Png), std::string("256 Grays"));
        // The preset print has no Threshold, so the profile's auto must not survive, either here
        // or in the profile file checked below.
        QCOMPARE(window.Settings().threshold, -1);
        const QString profile = sandbox_->ProfilePath();
        QCOMPARE(Key(profile, "WindowX"), std::optional<std::string>("7"));
        QCOMPARE(Key(profile, "output"), std::optional<std::string>("/kept/"));
        QCOMPARE(Key(profile, "Threshold"), std::nullopt);

        // A preset gone or spoiled since it was listed: said, and the settings stay.
        QVERIFY(QFile::remove(PresetPath("archive")));
        {
            Answers answers({"Ok"});
            // Up goes from index 1 to archive, still listed though its file is gone.
            QTest::keyClick(window.PresetList(), Qt::Key_Up);
            // Keeps the event loop running until the answer is taken, so the message may also come
            // up after the key click has returned.
            QTRY_VERIFY(answers.Done());
            QVERIFY2(answers.messages.value(0).contains("there is no preset 'archive'"),
                     qPrintable(answers.messages.value(0)));
        }
        QCOMPARE(window.Settings().xdpi, 300);
        // The failed choice also drops the missing preset from the list.
        QCOMPARE(Items(window), QStringList{"print"});
    }

    void renameAndDelete() {
        WritePreset("old", "[Set]\nxdpi=200\n");
        WritePreset("taken", "[Set]\nxdpi=100\n");
        CConvertDlg window;
        QVERIFY(window.OnInitDialog());
        // Rename and Delete need a chosen preset, as Click insists on an enabled button.
        window.ListPresets("old");
        {
            // A taken name is refused with a message here, where Save as... offers to replace the
            // preset.
            Answers answers({"taken", "Ok"});
            Click(window, ids::kRenamePreset);
            QVERIFY(answers.Done());
            QVERIFY2(answers.messages.value(0).contains("already"),
                     qPrintable(answers.messages.value(0)));
        }
        QCOMPARE(Items(window), (QStringList{"old", "taken"}));
        {
            Answers answers({"new name"});
            Click(window, ids::kRenamePreset);
            QVERIFY(answers.Done());
        }
        QCOMPARE(Items(window), (QStringList{"new name", "taken"}));
        QCOMPARE(window.PresetList()->currentText(), QString("new name"));
        // The 200 is old's value; taken holds 100, so the right file was renamed.
        QCOMPARE(Key(PresetPath("new name"), "xdpi"), std::optional<std::string>("200"));
        {
            Answers answers({"No"});
            Click(window, ids::kDeletePreset);
            QVERIFY(answers.Done());
        }
        QVERIFY(QFile::exists(PresetPath("new name")));
        {
            Answers answers({"Yes"});
            Click(window, ids::kDeletePreset);
            QVERIFY(answers.Done());
        }
        QVERIFY(!QFile::exists(PresetPath("new name")));
        QCOMPARE(Items(window), QStringList{"taken"});
        // No neighbour is chosen in place of the deleted preset, so Delete is disabled although
        // taken is still listed.
        QCOMPARE(window.PresetList()->currentIndex(), -1);
        QVERIFY(!window.Control(ids::kDeletePreset)->isEnabled());
    }

private:
    QString PresetPath(const QString& name) const {
        return sandbox_->Path("config/Pelquin/Vellora/Presets/" + name + ".ini");
    }
    void WriteProfile(const QByteArray& text) const { Write(sandbox_->ProfilePath(), text); }
    void WritePreset(const QString& name, const QByteArray& text) const {
        Write(PresetPath(name), text);
    }
    // QVERIFY returns from the function it stands in, so helpers that use it return void. The file
    // is closed on leaving, which puts the text on disk before a window reads it.
    static void Write(const QString& path, const QByteArray& text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QStringList Items(CConvertDlg& window) {
        QStringList items;
        for (int i = 0; i < window.PresetList()->count(); ++i) {
            items << window.PresetList()->itemText(i);
        }
        return items;
    }
    static void Click(CConvertDlg& window, int id) {
        auto* button = qobject_cast<QAbstractButton*>(window.Control(id));
        // Clicking a disabled button does nothing, so the check fails here and not at some later
        // comparison.
        QVERIFY(button != nullptr && button->isEnabled());
        button->click();
    }

    std::unique_ptr<uitest::WindowSandbox> sandbox_;
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(PresetListTest)
#include "PresetListTest.moc"
