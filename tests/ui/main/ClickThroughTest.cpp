// Every control of every dialog answers the mouse: a press at its centre, sent to the window as
// the window system sends it, reaches the control itself and not a frame, line or text drawn
// over it. Covers the main window, every page of the settings sheet and the About box, and
// checks that together they are every dialog template there is.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <memory>

#include "resources/templates/Templates.h"
#include "settings/ConvertSettings.h"
#include "settings/ProfileSettings.h"
#include "tests/support/TestDocuments.h"
#include "tests/ui/support/WindowSandbox.h"
#include "ui/about/AboutDialog.h"
#include "ui/controls/HyperLink.h"
#include "ui/dialog/DialogBuilder.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"
#include "ui/sheet/PropSheet.h"
#include "ui/sheet/SettingsPage.h"

namespace {

using resources::templates::ControlKind;

// Notes the first widget that a mouse press is delivered to: the one under the pointer.
class PressRecorder : public QObject {
public:
    PressRecorder() { qApp->installEventFilter(this); }
    ~PressRecorder() override { qApp->removeEventFilter(this); }

    QPointer<QWidget> first;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
            first == nullptr) {
            first = static_cast<QWidget*>(watched);
        }
        return false;
    }
};

bool IsUserControl(const resources::templates::ControlTemplate& control, const QWidget* widget) {
    switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
        case ControlKind::EditBox:
        case ControlKind::DropDownList:
        case ControlKind::EditCombo:
        case ControlKind::ListView:
        case ControlKind::Slider:
            return true;
        case ControlKind::Label:
            return qobject_cast<const ui::controls::CHyperLink*>(widget) != nullptr;
        default:
            return false;
    }
}

QString Describe(const QWidget* widget) {
    if (widget == nullptr) {
        return QStringLiteral("nothing");
    }
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

// Presses the centre of `control` through `window`'s own window and checks that the control
// took it, then lets go outside every control, so that nothing is clicked.
void PressCentre(QWidget* window, QWidget* control, const QString& where) {
    const QPoint centre = control->mapTo(window, control->rect().center());
    const QString name = where + QStringLiteral(": ") + Describe(control);
    QWidget* under = window->childAt(centre);
    QVERIFY2(under == control || control->isAncestorOf(under),
             qPrintable(name + QStringLiteral(" lies under ") + Describe(under)));
    PressRecorder recorder;
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    QVERIFY2(recorder.first == control || control->isAncestorOf(recorder.first),
             qPrintable(name + QStringLiteral(": the press went to ") + Describe(recorder.first)));

    auto* combo = qobject_cast<QComboBox*>(control);
    if (combo != nullptr && !combo->isEditable()) {
        QVERIFY2(combo->view()->isVisible(), qPrintable(name + QStringLiteral(": no list")));
        combo->hidePopup();
    } else if (combo != nullptr) {
        QVERIFY2(combo->lineEdit()->hasFocus(), qPrintable(name + QStringLiteral(": no focus")));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QVERIFY2(button->isDown(), qPrintable(name + QStringLiteral(": not pressed")));
    } else if (qobject_cast<QLineEdit*>(control) != nullptr ||
               qobject_cast<QAbstractItemView*>(control) != nullptr) {
        QVERIFY2(control->hasFocus(), qPrintable(name + QStringLiteral(": no focus")));
    }
    // A slider's centre may lie beside its groove, where the style lets the press go by
    // unused: for a slider, receiving the press is the whole check.
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QVERIFY2(!button->isDown(), qPrintable(name + QStringLiteral(": still down")));
    }
}

// Presses every visible, enabled user control that `built` made; returns how many.
int PressEveryControl(QWidget* window, const ui::dialog::BuiltDialog& built, const QString& where) {
    int pressed = 0;
    for (const ui::dialog::BuiltDialog::Entry& entry : built.Entries()) {
        if (!IsUserControl(*entry.control, entry.widget) || !entry.widget->isVisible() ||
            !entry.widget->isEnabled()) {
            continue;
        }
        PressCentre(window, entry.widget, where);
        if (QTest::currentTestFailed()) {
            return pressed;
        }
        ++pressed;
    }
    return pressed;
}

// The template whose controls `built` was made from.
int TemplateIdOf(const ui::dialog::BuiltDialog& built) {
    if (built.Entries().empty()) {
        return 0;
    }
    const resources::templates::ControlTemplate* first = built.Entries().front().control;
    for (int id : resources::templates::DialogTemplateIds()) {
        const resources::templates::DialogTemplate* dialog =
            resources::templates::FindDialogTemplate(id);
        if (dialog != nullptr && !dialog->controls.empty() && first >= dialog->controls.data() &&
            first < dialog->controls.data() + dialog->controls.size()) {
            return id;
        }
    }
    return 0;
}

}  // namespace

class ClickThroughTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        sandbox_ = std::make_unique<uitest::WindowSandbox>();
        QVERIFY(sandbox_->IsValid());
        sandbox_->Enter();
    }
    void cleanup() { sandbox_.reset(); }

    void everyControlOfEveryDialogTakesItsPress() {
        QSet<int> covered;

        // The main window with a full list, so that Remove and Start are usable and the press
        // on the list lands on an entry (one on its empty part would make Remove unusable), and
        // a preset chosen, so that the preset list opens and Rename... and Delete are usable.
        ui::main::ConvertDlgOptions options;
        options.rendererPath = VELLORA_TEST_RENDERER;
        options.tempRoot = sandbox_->Path(QStringLiteral("tmp")).toStdString();
        QVERIFY(QDir().mkpath(sandbox_->Path(QStringLiteral("config/Pelquin/Vellora/Presets"))));
        QFile preset(sandbox_->Path(QStringLiteral("config/Pelquin/Vellora/Presets/web.ini")));
        QVERIFY(preset.open(QIODevice::WriteOnly) && preset.write("[Set]\nxdpi=150\n") > 0);
        preset.close();
        ui::main::CConvertDlg window(nullptr, options);
        QVERIFY(window.OnInitDialog());
        window.ListPresets(QStringLiteral("web"));
        QStringList documents;
        for (int index = 0; index < 30; ++index) {
            documents << sandbox_->Path(QStringLiteral("Report %1.xps").arg(index));
            QVERIFY(testsupport::WriteXpsDocument(documents.back().toStdString(),
                                                  testsupport::StandardPages(1)));
        }
        window.FileList()->AddChosenFiles(documents);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const ui::dialog::BuiltDialog& mainControls = window.Controls();
        QCOMPARE(PressEveryControl(&window, mainControls, QStringLiteral("main window")),
                 16);  // all but the frame, the lines, the two counters and the bar
        covered << TemplateIdOf(mainControls);
        window.hide();

        // Every page of the settings sheet, each brought into view as its tab would.
        ui::sheet::CMyPropSheet sheet(nullptr);
        ui::sheet::AddStandardPages(sheet, settings::ConvertSettings(),
                                    sandbox_->Path(QStringLiteral("Profile.ini")).toStdString());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        for (int index = 0; index < sheet.PageCount(); ++index) {
            sheet.SetCurrentPage(index);
            QCoreApplication::processEvents();
            ui::sheet::CSettingsPage* page = sheet.Page(index);
            QVERIFY(page->IsCreated());
            const QString where = QStringLiteral("page ") + page->Caption();
            QVERIFY2(PressEveryControl(&sheet, page->Controls(), where) > 0, qPrintable(where));
            if (QTest::currentTestFailed()) {
                return;
            }
            covered << TemplateIdOf(page->Controls());
        }
        sheet.hide();

        ui::about::CAboutDlg about(nullptr);
        about.show();
        QVERIFY(QTest::qWaitForWindowActive(&about));
        QCOMPARE(PressEveryControl(&about, about.Controls(), QStringLiteral("About")), 2);
        covered << TemplateIdOf(about.Controls());

        for (int id : resources::templates::DialogTemplateIds()) {
            QVERIFY2(covered.contains(id), qPrintable(QStringLiteral("dialog %1 untested").arg(id)));
        }
    }

private:
    std::unique_ptr<uitest::WindowSandbox> sandbox_;
};

QTEST_MAIN(ClickThroughTest)
#include "ClickThroughTest.moc"
