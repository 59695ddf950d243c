/*
 * Checks a button that paints itself through a style library when one is loaded and in a classic
 * flat look otherwise. A CThemeLibrary is built with a style name, and the tests first question it
 * directly: open a theme, draw, close. They then attach loaded and missing libraries to buttons
 * and compare edge setting, reported state and painted pixels. Missing styles are requested by a
 * name that is not expected to exist, so the fallback can be tested on a desktop that has styles.
 */
#include <QPainter>
#include <QTest>

#include "tests/ui/controls/ButtonTestSupport.h"
#include "ui/controls/ThemedButton.h"

using ui::controls::CThemedButton;
using ui::controls::CThemeLibrary;

namespace {

// The three grays differ so that a single pixel tells face, light edge and dark edge apart by
// exact comparison.
constexpr QColor kFace(200, 200, 200);
constexpr QColor kLight(250, 250, 250);
constexpr QColor kDark(100, 100, 100);

void UseKnownColours(QWidget& widget) {
    QPalette colours = widget.palette();
    colours.setColor(QPalette::Button, kFace);
    colours.setColor(QPalette::Light, kLight);
    colours.setColor(QPalette::Dark, kDark);
    widget.setPalette(colours);
}

// Lights the button by a move with no mouse button held. (5, 5) lies inside each button used here,
// and direct delivery means the widget need not be shown.
void Hover(QWidget& button) {
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
}

}  // namespace

class ThemedButtonTest : public QObject {
    Q_OBJECT

private slots:
    void missingStyleFallsBack();
    void loadedStyleAnswers();
    void attachingDecidesFlatEdge();
    void themeStateFollowsButton();
    void bothLooksArePainted();
    void classicLookShowsEdges();
    void helpButtonWithoutLibraryShowsNoEdge();
};

void ThemedButtonTest::missingStyleFallsBack() {
    const CThemeLibrary library(QStringLiteral("NoSuchStyleAnywhere"));
    QVERIFY(!library.IsLoaded());
    QVERIFY(!library.IsAppThemed());
    const ui::controls::ThemeHandle theme = library.OpenThemeData(nullptr, u"BUTTON");
    // A library without a style still accepts calls: it hands out an empty handle, and closing or
    // drawing with that handle reports failure.
    QVERIFY(!theme);
    QCOMPARE(library.CloseThemeData(theme), ui::controls::kThemeFailed);
    QImage canvas(10, 10, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    QCOMPARE(
        library.DrawThemedBackground(theme, nullptr, painter, ui::controls::kButtonPartPushButton,
                                     ui::controls::kPushButtonNormal, QRect(0, 0, 10, 10), nullptr),
        ui::controls::kThemeFailed);
}

void ThemedButtonTest::loadedStyleAnswers() {
    const CThemeLibrary library(QStringLiteral("Fusion"));
    QVERIFY(library.IsAppThemed());
    QVERIFY(!library.OpenThemeData(nullptr, u"SCROLLBAR"));
    // The class name is accepted in lower case too, while a class the library does not serve gives
    // an empty handle.
    const ui::controls::ThemeHandle theme = library.OpenThemeData(nullptr, u"button");
    QVERIFY(theme);
    QImage canvas(40, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    QCOMPARE(
        library.DrawThemedBackground(theme, nullptr, painter, ui::controls::kButtonPartPushButton,
                                     ui::controls::kPushButtonNormal, canvas.rect(), nullptr),
        ui::controls::kThemeOk);
    // An open theme does not make every draw succeed: a part number that is not supported is
    // refused for that call.
    QCOMPARE(library.DrawThemedBackground(theme, nullptr, painter, 7,
                                          ui::controls::kPushButtonNormal, canvas.rect(), nullptr),
             ui::controls::kThemeFailed);
    // Painting is ended before the canvas is read. The centre pixel was white, so any other colour
    // there proves that something was drawn.
    painter.end();
    QVERIFY(canvas.pixel(20, 10) != QColor(Qt::white).rgb());
    QCOMPARE(library.CloseThemeData(theme), ui::controls::kThemeOk);

    // The desktop's own style is found without naming it.
    const CThemeLibrary desktop;
    QVERIFY(desktop.IsAppThemed());
}

void ThemedButtonTest::attachingDecidesFlatEdge() {
    // The buttons receive only the address of a library. Declaring the libraries first makes them
    // outlive the buttons, since locals are destroyed in reverse order.
    const CThemeLibrary themed(QStringLiteral("Fusion"));
    const CThemeLibrary missing(QStringLiteral("NoSuchStyleAnywhere"));

    CThemedButton button(nullptr);
    QVERIFY(!button.FlatEdge());
    button.SetThemeLibrary(&themed);
    QVERIFY(!button.FlatEdge());
    // The same button goes from a loaded library to a missing one, so the edge setting must be
    // decided anew on each attachment.
    button.SetThemeLibrary(&missing);
    QVERIFY(button.FlatEdge());

    CThemedButton other(nullptr);
    // Attaching no library at all counts like attaching a missing one: the edge turns flat.
    other.SetThemeLibrary(nullptr);
    QVERIFY(other.FlatEdge());
}

void ThemedButtonTest::themeStateFollowsButton() {
    CThemedButton button(nullptr);
    button.resize(60, 30);
    QCOMPARE(button.ThemeState(), ui::controls::kPushButtonNormal);
    button.setDefault(true);
    QCOMPARE(button.ThemeState(), ui::controls::kPushButtonDefaulted);
    // The default mark is still set, so hot must win over defaulted; below, pressed must win over
    // hot in the same way. A wrong order of these checks in ThemeState shows up here.
    Hover(button);
    QCOMPARE(button.ThemeState(), ui::controls::kPushButtonHot);
    button.setDown(true);
    QCOMPARE(button.ThemeState(), ui::controls::kPushButtonPressed);
    button.setEnabled(false);
    QCOMPARE(button.ThemeState(), ui::controls::kPushButtonDisabled);
}

void ThemedButtonTest::bothLooksArePainted() {
    const CThemeLibrary themed(QStringLiteral("Fusion"));
    const CThemeLibrary missing(QStringLiteral("NoSuchStyleAnywhere"));
    CThemedButton withStyle(nullptr);
    CThemedButton classic(nullptr);
    // Both buttons get the same size and colours, so the attached library is the only thing that
    // can make their images differ.
    for (CThemedButton* button : {&withStyle, &classic}) {
        button->resize(80, 40);
        UseKnownColours(*button);
    }
    withStyle.SetThemeLibrary(&themed);
    classic.SetThemeLibrary(&missing);

    const QImage styled = Painted(withStyle);
    const QImage flat = Painted(classic);
    QVERIFY(styled != flat);
    // The classic look is the plain face colour everywhere while the pointer is away.
    QCOMPARE(CountColour(flat, kFace), 80 * 40);
    QVERIFY(CountColour(styled, kFace) < 80 * 40);

    // The styled bevel changes with the state.
    withStyle.setDown(true);
    QVERIFY(Painted(withStyle) != styled);
}

void ThemedButtonTest::classicLookShowsEdges() {
    const CThemeLibrary missing(QStringLiteral("NoSuchStyleAnywhere"));
    CThemedButton button(nullptr);
    button.resize(80, 40);
    UseKnownColours(button);
    button.SetThemeLibrary(&missing);

    // The flat edge appears only under the pointer, so without this move the corners would show
    // the face colour.
    Hover(button);
    QImage raised = Painted(button);
    QCOMPARE(QColor(raised.pixel(0, 0)), kLight);
    // (79, 39) is the last pixel of an 80 x 40 image. Light at the top left with dark at the
    // bottom right looks raised; pressing must swap the two.
    QCOMPARE(QColor(raised.pixel(79, 39)), kDark);

    button.setDown(true);
    QImage sunken = Painted(button);
    QCOMPARE(QColor(sunken.pixel(0, 0)), kDark);
    QCOMPARE(QColor(sunken.pixel(79, 39)), kLight);
}

void ThemedButtonTest::helpButtonWithoutLibraryShowsNoEdge() {
    CThemedButton help(nullptr);
    help.resize(30, 30);
    UseKnownColours(help);
    // SetThemeLibrary is not called on this button. Hovered and pressed, the state in which the
    // classic look draws its sunken edge, it must still show face colour in all 900 pixels.
    help.SetFlatEdge(false, true);
    Hover(help);
    help.setDown(true);
    QCOMPARE(CountColour(Painted(help), kFace), 30 * 30);
}

QTEST_MAIN(ThemedButtonTest)
#include "ThemedButtonTest.moc"
