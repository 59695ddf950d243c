/*
 * Checks how dialog templates become Qt widgets, from dialog units scaled to pixels by a font's
 * measure to built windows whose controls are looked up by number. Most tests build the main
 * window template onto a plain host widget that is never shown, then compare the widgets with
 * numbers written out here, so a change to that template has to be matched in this code. Each
 * widget's object name is its control id in decimal, which is how the host is searched. Lookups
 * that must end the program run in a forked child, so that the test process survives them.
 */
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <functional>
#include <iterator>
#include <string>

#include "common/OutputFormats.h"
#include "resources/templates/ListMenuTemplate.h"
#include "resources/templates/MainWindowTemplate.h"
#include "resources/templates/SheetPageTemplates.h"
#include "resources/templates/Templates.h"
#include "ui/dialog/DialogBuilder.h"

using resources::templates::ControlTemplate;

// A widget class of the caller's, plugged in for one control.
class CustomList : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

namespace {

// Runs `step` in a child process with Qt's own message handling; returns the signal that ended
// the child (0 when it went on to exit) and what it wrote to standard error.
std::pair<int, std::string> RunInChild(const std::function<void()>& step) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        // No signal has the number -1, so a caller comparing with SIGABRT fails here instead of
        // taking it for a clean exit.
        return {-1, "no pipe"};
    }
    const pid_t child = fork();
    if (child == 0) {
        // From here on, what the child writes to standard error goes into the pipe.
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        // Qt Test installs a message handler of its own; null brings back Qt's default one, so
        // that the fatal message is written out as in an ordinary program.
        qInstallMessageHandler(nullptr);
        // With the default action an abort really kills the child by signal, which is what the
        // parent reads from its status.
        std::signal(SIGABRT, SIG_DFL);
        step();
        // Leaves without exit handlers or static destructors and without flushing output buffers
        // copied from the parent, which would otherwise appear twice.
        _exit(0);
    }
    // The parent's copy of the write end must go first: read reports the end of the text only when
    // no process holds that end open.
    close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    // Reading comes before waitpid because a child that filled the pipe would block in its write
    // and never end.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFSIGNALED(status) ? WTERMSIG(status) : 0, text};
}

}  // namespace

class DialogBuilderTest : public QObject {
    Q_OBJECT

private slots:
    void unitsToPixels_data();
    void unitsToPixels();
    void unitsMeasuredFromTheFont();
    void buildsMainWindowTemplate();
    void pluggedFactoryIsUsed();
    void requiredControlsAreThereOrTheProgramEnds();
    void captionsLoseMnemonicMarks();
    void everyTemplateIsFound();
};

void DialogBuilderTest::unitsToPixels_data() {
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<QRect>("units");
    QTest::addColumn<QRect>("pixels");

    // x * baseX / 4 and y * baseY / 8, halves rounded away from zero.
    QTest::newRow("Tahoma-like 6x13") << 6 << 13 << QRect(5, 5, 70, 25) << QRect(8, 8, 105, 41);
    QTest::newRow("main window size") << 6 << 13 << QRect(0, 0, 402, 259) << QRect(0, 0, 603, 421);
    // Width is scaled by itself, not taken from scaled edges: 225 * 7 / 4 = 393.75 gives 394,
    // while the edges 10 and 235 would round to 18 and 411, only 393 apart.
    QTest::newRow("7x16") << 7 << 16 << QRect(10, 15, 225, 60) << QRect(18, 30, 394, 120);
    // -3 * 6 / 4 = -4.5 becomes -5, where rounding halves upwards would give -4.
    QTest::newRow("negative") << 6 << 13 << QRect(-3, -3, 1, 1) << QRect(-5, -5, 2, 2);
}

void DialogBuilderTest::unitsToPixels() {
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    QFETCH(QRect, units);
    QFETCH(QRect, pixels);
    const ui::dialog::DialogUnits mapping{baseX, baseY};
    QCOMPARE(mapping.ToPixels(units.x(), units.y(), units.width(), units.height()), pixels);
}

void DialogBuilderTest::unitsMeasuredFromTheFont() {
    const QFont font = ui::dialog::DialogFont(resources::templates::MainWindowTemplate());
    QCOMPARE(font.pointSize(), 8);
    const ui::dialog::DialogUnits units = ui::dialog::MeasureDialogUnits(font);
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The horizontal base is the average width of the 52 letters, rounded to a whole pixel: a
    // total of 309 gives 5.94, so 6.
    QCOMPARE(units.baseX, qRound(letters / 52.0));
    QCOMPARE(units.baseY, metrics.height());
    // Keeps the two comparisons above from passing on a font that measures as nothing, with zero
    // on both sides.
    QVERIFY(units.baseX > 2 && units.baseY > 6);
}

void DialogBuilderTest::buildsMainWindowTemplate() {
    QWidget host;
    const ui::dialog::BuiltDialog built =
        ui::dialog::DialogBuilder(resources::templates::MainWindowTemplate()).Build(&host);
    const ui::dialog::DialogUnits units = built.Units();
    QCOMPARE(host.minimumSize(), units.ToPixels(402, 259));
    QCOMPARE(built.Entries().size(), resources::templates::MainWindowTemplate().controls.size());

    auto* add = host.findChild<QPushButton*>(QStringLiteral("1007"));
    QVERIFY(add);
    QCOMPARE(add->text(), QStringLiteral("Add &File(s)"));
    QCOMPARE(add->geometry(), units.ToPixels(5, 5, 70, 25));
    QVERIFY(!host.findChild<QPushButton*>(QStringLiteral("1002"))->isEnabled());
    // The host is not shown, so isVisible would be false for every child; isHidden tells that this
    // one was itself hidden.
    QVERIFY(host.findChild<QProgressBar*>(QStringLiteral("1011"))->isHidden());

    auto* formats = host.findChild<QComboBox*>(QStringLiteral("1003"));
    QVERIFY(formats);
    QCOMPARE(formats->count(), static_cast<int>(std::size(common::formats::kRows)));
    QCOMPARE(formats->itemText(1), QStringLiteral("TIFF Files(*.tif) "));
    // The list is filled but nothing is chosen, so picking a format is left to the code that uses
    // the window.
    QCOMPARE(formats->currentIndex(), -1);
    QCOMPARE(formats->x(), units.ToPixelsX(15));
    QCOMPARE(formats->width(), units.ToPixelsX(95));

    auto* group = host.findChild<QGroupBox*>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Image For&mat && Output Folder"));
    QCOMPARE(host.findChild<QLabel*>(QStringLiteral("1047"))->text(),
             QStringLiteral("Files Count: 0"));

    // Tab order follows the template (the list's own inner widgets aside).
    QStringList order;
    // The focus chain is a ring, so the walk needs the count of six to stop. Starting at Add puts
    // 1007 first, and widgets whose name does not begin with a digit are passed over.
    for (QWidget* next = add; order.size() < 6; next = next->nextInFocusChain()) {
        if (!next->objectName().isEmpty() && next->objectName().front().isDigit()) {
            order << next->objectName();
        }
    }
    QCOMPARE(order, (QStringList{"1007", "1008", "1009", "1010", "1016", "1001"}));
}

void DialogBuilderTest::pluggedFactoryIsUsed() {
    QWidget host;
    ui::dialog::DialogBuilder builder(resources::templates::MainWindowTemplate());
    int made = 0;
    builder.SetFactory(resources::templates::main_window::kFileList,
                       [&made](const ControlTemplate& control, QWidget* parent) -> QWidget* {
                           ++made;
                           // The QVERIFY macro returns without a value on failure, which would not
                           // compile in a lambda that returns a widget, so the function behind it
                           // is called directly.
                           QTest::qVerify(control.id == 1001, "id", "", __FILE__, __LINE__);
                           return new CustomList(parent);
                       });
    const ui::dialog::BuiltDialog built = builder.Build(&host);
    QCOMPARE(made, 1);
    auto* list = built.ControlAs<CustomList>(1001);
    QVERIFY(list);
    // The factory only creates the widget with its parent; the name and the geometry checked here
    // are set by the builder afterwards, as for its own controls.
    QCOMPARE(list->objectName(), QStringLiteral("1001"));
    QCOMPARE(list->parentWidget(), &host);
    QCOMPARE(list->geometry(), built.Units().ToPixels(5, 35, 390, 140));
}

void DialogBuilderTest::requiredControlsAreThereOrTheProgramEnds() {
    QWidget host;
    const ui::dialog::BuiltDialog built =
        ui::dialog::DialogBuilder(resources::templates::MainWindowTemplate()).Build(&host);
    QCOMPARE(built.Require<QComboBox>(1003), built.Control(1003));
    QVERIFY(built.Control(1003) != nullptr);
    QCOMPARE(built.Require<QAbstractButton>(1013), built.Control(1013));  // a base class will do

    struct Fault {
        const char* name;
        std::function<void()> require;
        QString message;
    };
    // The text in brackets tells the two failures apart: the class the control really has, or that
    // the id is unknown.
    const Fault faults[] = {
        {"another class", [&built] { built.Require<QComboBox>(1007); },
         "Dialog 102 has no control 1007 of class QComboBox (QPushButton)"},
        {"no such id", [&built] { built.Require<QLabel>(4242); },
         "Dialog 102 has no control 4242 of class QLabel (no control has that id)"},
    };
    for (const Fault& fault : faults) {
        const auto [endedBy, text] = RunInChild(fault.require);
        QVERIFY2(endedBy == SIGABRT, fault.name);
        // A search within the text, since the message handler may write more around the message.
        QVERIFY2(QString::fromStdString(text).contains(fault.message), text.c_str());
    }
}

void DialogBuilderTest::captionsLoseMnemonicMarks() {
    QCOMPARE(ui::dialog::PlainCaption("Image Format && Output Folder"),
             QStringLiteral("Image Format & Output Folder"));
    QCOMPARE(ui::dialog::PlainCaption("&Browse"), QStringLiteral("Browse"));
    // A doubled mark becomes one literal ampersand, while the single mark at the end, with no
    // letter after it, is dropped.
    QCOMPARE(ui::dialog::PlainCaption("B&&W&"), QStringLiteral("B&W"));
}

void DialogBuilderTest::everyTemplateIsFound() {
    for (int id : resources::templates::DialogTemplateIds()) {
        const resources::templates::DialogTemplate* dialog =
            resources::templates::FindDialogTemplate(id);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->id, id);
        QCOMPARE(dialog->fontFamily, std::string_view("Tahoma"));
        // The format pages share one size; the Output page is as wide and as tall as its
        // groups need, the sheet growing to it.
        if (id >= resources::templates::kJpegPage) {
            QCOMPARE(dialog->width, 247);
            if (id == resources::templates::output_page::kOutputPageId) {
                QVERIFY(dialog->height >= 164);
            } else {
                QCOMPARE(dialog->height, 164);
            }
        }
    }
    QCOMPARE(resources::templates::DialogTemplateIds().size(), size_t(18));
    QVERIFY(resources::templates::FindDialogTemplate(141) == nullptr);

    const resources::templates::MenuTemplate* menu = resources::templates::FindMenuTemplate(142);
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->popups.size(), size_t(1));
    std::vector<int> commands;
    for (const resources::templates::MenuItem& item : menu->popups[0].items) {
        commands.push_back(item.commandId);
    }
    // Compared by position, including the items with command id 0: 32780 stands before 32779, so
    // sorting the menu by number would fail here.
    QCOMPARE(commands, (std::vector<int>{32771, 32772, 0, 32773, 32774, 0, 32776, 32777, 32778,
                                         32780, 0, 32779}));
}

QTEST_MAIN(DialogBuilderTest)
#include "DialogBuilderTest.moc"
