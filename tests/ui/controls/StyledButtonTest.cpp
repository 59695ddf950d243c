/*
 * Checks the styled button through its setters, its reactions to events and the pixels it paints.
 * Pointer moves are partly built by hand and sent straight to the button, so positions outside it
 * and held mouse buttons can be tried without a real pointer. Painting tests grab the widget and
 * search the image for exact colours. Tests about focus, the default button and real pointer moves
 * first show a window and wait until it is exposed or active, since those states depend on it.
 */
#include <QApplication>
#include <QDialog>
#include <QIconEngine>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "tests/ui/controls/ButtonTestSupport.h"
#include "ui/controls/StyledButton.h"

using ui::controls::CStyledButton;

namespace {

// An icon that exists but has no picture to measure.
class EmptyEngine : public QIconEngine {
public:
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    // QIcon clones its engine when a shared icon is detached, so the copy must be just as empty.
    QIconEngine* clone() const override { return new EmptyEngine; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }
    // QIcon::isNull() asks the engine, so false makes the icon count as present although it paints
    // nothing.
    bool isNull() override { return false; }
};

// The held buttons go in the state argument, while the button that caused the event stays
// NoButton, as for a real move. sendEvent returns after the event is handled, so callers can check
// the result at once.
void SendMove(QWidget& target, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), target.mapToGlobal(QPointF(at)), Qt::NoButton,
                     buttons, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
}

}  // namespace

class StyledButtonTest : public QObject {
    Q_OBJECT

private slots:
    void iconSetters();
    void layoutAbove3IsRefused();
    void hoverFollowsThePointer();
    void pressFromElsewhereDoesNotLight();
    void pressedShiftsIconByOffset();
    void iconCentredWithoutText();
    void disabledShowsGrayIconAndEmbossedText();
    void doubleClickGivesTwoClicks();
    void disablingFocusedButtonMovesFocus();
    void paletteChangeRepaintsInNewColours();
    void defaultStateFollowsFocusInDialog();
};

void StyledButtonTest::iconSetters() {
    CStyledButton button(nullptr);
    // One icon is enough to get a gray copy as well; the caller does not supply it.
    QCOMPARE(button.SetIcons(SolidIcon(16, Qt::red)), CStyledButton::kDone);
    QVERIFY(button.HasIcon());
    QCOMPARE(button.ActiveIconSize(), QSize(16, 16));
    QVERIFY(!button.GrayIcon().isNull());

    // Unreadable icon information releases everything and reports 1.
    QCOMPARE(button.SetIcons(QIcon(new EmptyEngine)), CStyledButton::kIconUnreadable);
    QVERIFY(!button.HasIcon());
    QVERIFY(button.GrayIcon().isNull());

    // A readable first icon does not rescue the call: when the second cannot be read, neither is
    // kept.
    QCOMPARE(button.SetIcons(SolidIcon(16, Qt::red), QIcon(new EmptyEngine)),
             CStyledButton::kIconUnreadable);
    QVERIFY(!button.HasIcon());

    // An id that is not among the resources gives a text-only button and still 0.
    QCOMPARE(button.SetIcons(SolidIcon(16, Qt::red)), CStyledButton::kDone);
    QCOMPARE(button.SetIconIds(4242, 0), CStyledButton::kDone);
    QVERIFY(!button.HasIcon());

    // Replacing the icons drops the previous ones, the gray copy included.
    QCOMPARE(button.SetIcons(SolidIcon(16, Qt::red), SolidIcon(8, Qt::blue)), CStyledButton::kDone);
    QCOMPARE(button.SetIcons(SolidIcon(24, Qt::green)), CStyledButton::kDone);
    // The blue icon came in as the second argument of the earlier call. A call with one icon must
    // clear it, or the button would mix old and new pictures.
    QVERIFY(button.RestingIcon().isNull());
    QCOMPARE(button.ActiveIconSize(), QSize(24, 24));
    // The gray copy has to be made again from the new icon; 16 x 16 here would mean the first one
    // survived.
    QCOMPARE(button.GrayIcon().availableSizes().value(0), QSize(24, 24));
}

void StyledButtonTest::layoutAbove3IsRefused() {
    CStyledButton button(nullptr);
    QCOMPARE(button.SetIconLayout(1, false), CStyledButton::kDone);
    // A refused number changes nothing, so the layout chosen by the accepted call with 1 is still
    // in force afterwards.
    QCOMPARE(button.SetIconLayout(4, true), CStyledButton::kBadLayout);
    QCOMPARE(button.Layout(), ui::controls::IconLayout::Above);
}

void StyledButtonTest::hoverFollowsThePointer() {
    QWidget dialog;
    dialog.resize(200, 100);
    // Declared after its parent, the button is destroyed first and takes itself off the parent's
    // child list, so the parent does not delete a stack object.
    CStyledButton button(&dialog);
    button.setGeometry(10, 10, 80, 40);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QTest::mouseMove(&button, QPoint(40, 20));
    // Moves made through QTest may take effect only as events are processed, so the state is
    // polled rather than read once.
    QTRY_VERIFY(button.IsHovered());
    QTest::mouseMove(&dialog, QPoint(150, 80));
    QTRY_VERIFY(!button.IsHovered());

    SendMove(button, QPoint(5, 5), Qt::NoButton);
    QVERIFY(button.IsHovered());
    // x = 500 is far outside the 80 pixel wide button. The move still reaches it, so the button
    // must judge by the position and not by the mere arrival of a move.
    SendMove(button, QPoint(500, 5), Qt::NoButton);
    QVERIFY(!button.IsHovered());
}

void StyledButtonTest::pressFromElsewhereDoesNotLight() {
    CStyledButton button(nullptr);
    button.resize(80, 40);
    // The button was not lit before, so a move with the left button already down counts as a drag
    // from elsewhere.
    SendMove(button, QPoint(10, 10), Qt::LeftButton);
    QVERIFY(!button.IsHovered());

    // A press that began on the button keeps it lit while the pointer stays over it.
    SendMove(button, QPoint(10, 10), Qt::NoButton);
    // No press event is sent. What differs from the first case is the preceding move without
    // buttons, which lit the button.
    SendMove(button, QPoint(12, 12), Qt::LeftButton);
    QVERIFY(button.IsHovered());
}

void StyledButtonTest::pressedShiftsIconByOffset() {
    CStyledButton button(nullptr);
    button.resize(40, 40);
    button.SetIcons(SolidIcon(10, Qt::red));

    const QRect resting = FindColour(Painted(button), Qt::red);
    // (40 - 10) / 2 = 15 on both axes. The box counts image pixels, so these numbers presume a
    // device pixel ratio of 1.
    QCOMPARE(resting, QRect(15, 15, 10, 10));
    button.setDown(true);
    const QRect pressed = FindColour(Painted(button), Qt::red);
    QCOMPARE(pressed, resting.translated(1, 1));
}

void StyledButtonTest::iconCentredWithoutText() {
    CStyledButton button(nullptr);
    button.resize(50, 30);
    button.SetIcons(SolidIcon(16, Qt::red));
    // (50 - 16) / 2 = 17 across and (30 - 16) / 2 = 7 down.
    QCOMPARE(FindColour(Painted(button), Qt::red), QRect(17, 7, 16, 16));

    button.setText(QStringLiteral("Start Converting"));
    button.SetIconLayout(1, false);
    button.resize(120, 80);
    const QRect icon = FindColour(Painted(button), Qt::red);
    // With text and layout 1 the icon leaves the vertical centre, (80 - 16) / 2 = 32, for 3 pixels
    // below the top; across it stays centred at 52.
    QCOMPARE(icon.top(), 3);
    QCOMPARE(icon.left(), (120 - 16) / 2);
}

void StyledButtonTest::disabledShowsGrayIconAndEmbossedText() {
    CStyledButton button(nullptr);
    button.resize(120, 40);
    button.setText(QStringLiteral("Remove"));
    button.SetIcons(SolidIcon(16, QColor(255, 255, 255)));
    QFont sharp = button.font();
    // FindColour matches exact colours. Smoothed glyph edges would blend text and background, and
    // thin strokes might then hold no pixel of the pure text colour.
    sharp.setStyleStrategy(QFont::NoAntialias);
    button.setFont(sharp);
    QPalette colours = button.palette();
    // Face, text, light and dark get distinct values, so each colour found in the image points to
    // one part of the drawing.
    colours.setColor(QPalette::Button, QColor(200, 200, 200));
    colours.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    colours.setColor(QPalette::Light, QColor(250, 250, 250));
    colours.setColor(QPalette::Dark, QColor(100, 100, 100));
    button.setPalette(colours);

    QImage enabled = Painted(button);
    QVERIFY(!FindColour(enabled, QColor(255, 255, 255)).isEmpty());
    QVERIFY(!FindColour(enabled, QColor(0, 0, 128)).isEmpty());

    button.setEnabled(false);
    const QImage disabled = Painted(button);
    QVERIFY(FindColour(disabled, QColor(255, 255, 255)).isEmpty());
    // The gray rule turns white 255 into 254, so all 256 icon pixels must now have that value and
    // none may stay pure white.
    QCOMPARE(CountColour(disabled, QColor(254, 254, 254)), 16 * 16);
    QVERIFY(FindColour(disabled, QColor(0, 0, 128)).isEmpty());
    const QRect shadow = FindColour(disabled, QColor(100, 100, 100));
    const QRect highlight = FindColour(disabled, QColor(250, 250, 250));
    QVERIFY(!shadow.isEmpty());
    QVERIFY(!highlight.isEmpty());
    // The highlight copy lies one pixel right and down of the shadow copy.
    QCOMPARE(highlight.bottomRight(), shadow.bottomRight() + QPoint(1, 1));
}

void StyledButtonTest::doubleClickGivesTwoClicks() {
    QWidget dialog;
    CStyledButton button(&dialog);
    button.setGeometry(0, 0, 80, 30);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    // What the window system delivers for a double click: press, release, double click, release.
    const QPoint at(20, 10);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(&button, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, at);
    // One click for each release: the double-click event must arm the button just as a first press
    // does.
    QCOMPARE(clicks.count(), 2);
}

void StyledButtonTest::disablingFocusedButtonMovesFocus() {
    QWidget dialog;
    // The dialog is not a tab stop itself, so it cannot be picked as the next one while an enabled
    // button remains.
    dialog.setFocusPolicy(Qt::NoFocus);
    auto* first = new CStyledButton(&dialog);
    auto* second = new CStyledButton(&dialog);
    // Tab order follows creation order by default, which makes this button the next stop after the
    // second. The dialog owns all three and deletes them.
    auto* third = new CStyledButton(&dialog);
    first->setGeometry(0, 0, 50, 20);
    second->setGeometry(60, 0, 50, 20);
    third->setGeometry(120, 0, 50, 20);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    second->setFocus();
    QTRY_VERIFY(second->hasFocus());
    second->setEnabled(false);
    // Checked without waiting: the focus must have moved by the time setEnabled returns.
    QVERIFY(third->hasFocus());

    // With no other tab stop left, the dialog itself takes the focus.
    first->setEnabled(false);
    // The third button holds the focus, so it is disabled last; only then is there no stop left to
    // move to.
    third->setEnabled(false);
    QVERIFY(dialog.hasFocus());
}

void StyledButtonTest::paletteChangeRepaintsInNewColours() {
    CStyledButton button(nullptr);
    button.resize(60, 30);
    QPalette colours = button.palette();
    colours.setColor(QPalette::Button, QColor(10, 200, 30));
    button.setPalette(colours);
    // The centre of a button without text or icon shows plain face colour, so one pixel is enough.
    QCOMPARE(QColor(Painted(button).pixel(30, 15)), QColor(10, 200, 30));
}

void StyledButtonTest::defaultStateFollowsFocusInDialog() {
    QDialog dialog;
    auto* first = new CStyledButton(&dialog);
    auto* second = new CStyledButton(&dialog);
    first->setGeometry(0, 0, 50, 20);
    second->setGeometry(60, 0, 50, 20);
    first->setDefault(true);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(first->isDefault());

    // The focused push button is the one Enter presses; the mark returns when it leaves.
    second->setFocus();
    QTRY_VERIFY(second->hasFocus());
    QVERIFY(second->isDefault());
    QVERIFY(!first->isDefault());
    QSignalSpy clicks(second, &QAbstractButton::clicked);
    // The key is sent to the dialog, not to the focused button, so the click shows that the dialog
    // itself finds the second button as its default.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(clicks.count(), 1);
}

QTEST_MAIN(StyledButtonTest)
#include "StyledButtonTest.moc"
