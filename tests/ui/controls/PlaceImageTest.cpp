/*
 * Checks where PlaceImage puts a button's icon and how much room it leaves for the text. Each
 * table row names a layout and the flags for text, pressed and check box, with the two rectangles
 * expected. The test builds the same 100 x 60 placement each time, changes only those four inputs
 * and compares the results edge by edge.
 */
#include <QTest>

#include "ui/controls/PlaceImage.h"

using ui::controls::EdgeRect;
using ui::controls::IconLayout;
using ui::controls::ImagePlacement;

// QTest columns and QFETCH carry values as meta types, so both types must be declared before the
// table uses them.
Q_DECLARE_METATYPE(ui::controls::IconLayout)
Q_DECLARE_METATYPE(ui::controls::EdgeRect)

class PlaceImageTest : public QObject {
    Q_OBJECT

private slots:
    void placesIconAndText_data();
    void placesIconAndText();
};

// A 100 x 60 button, a 32 x 20 icon, margins 3 and a pressed offset of 1.
void PlaceImageTest::placesIconAndText_data() {
    QTest::addColumn<IconLayout>("layout");
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<EdgeRect>("image");
    QTest::addColumn<EdgeRect>("text");

    const EdgeRect item{0, 0, 100, 60};
    // Centred: (100 - 32) / 2 = 34 and (60 - 20) / 2 = 20. Right and bottom stay those of the
    // item, so the rectangle gives the icon's origin, not its size.
    QTest::newRow("left, no text")
        << IconLayout::Left << false << false << false << EdgeRect{34, 20, 100, 60} << item;
    // The icon starts at the margin, 3, and the text after the icon, at 3 + 32 = 35.
    QTest::newRow("left, text") << IconLayout::Left << true << false << false
                                << EdgeRect{3, 20, 100, 60} << EdgeRect{35, 0, 100, 60};
    QTest::newRow("above, no text")
        << IconLayout::Above << false << false << false << EdgeRect{34, 20, 100, 60} << item;
    // The text starts at 20, the icon's height alone; the 3 pixels above the icon are not added.
    QTest::newRow("above, text: 3 pixels below the top")
        << IconLayout::Above << true << false << false << EdgeRect{34, 3, 100, 60}
        << EdgeRect{0, 20, 100, 60};
    QTest::newRow("right, no text keeps the top")
        << IconLayout::Right << false << false << false << EdgeRect{34, 0, 100, 60} << item;
    // The icon's left is 100 - 32 - 3 = 65, which is also where the text must end.
    QTest::newRow("right, text") << IconLayout::Right << true << false << false
                                 << EdgeRect{65, 20, 100, 60} << EdgeRect{3, 0, 65, 60};
    QTest::newRow("over") << IconLayout::Over << true << false << false << item << item;
    QTest::newRow("pressed shifts one right and down")
        << IconLayout::Left << false << true << false << EdgeRect{35, 21, 101, 61} << item;
    QTest::newRow("pressed check box does not shift")
        << IconLayout::Left << false << true << true << EdgeRect{34, 20, 100, 60} << item;
}

void PlaceImageTest::placesIconAndText() {
    QFETCH(IconLayout, layout);
    QFETCH(bool, hasText);
    QFETCH(bool, pressed);
    QFETCH(bool, checkBox);
    QFETCH(EdgeRect, image);
    QFETCH(EdgeRect, text);

    ImagePlacement placement;
    placement.layout = layout;
    placement.hasText = hasText;
    placement.pressed = pressed;
    placement.checkBox = checkBox;
    placement.item = {0, 0, 100, 60};
    placement.clientWidth = 100;
    placement.iconWidth = 32;
    placement.iconHeight = 20;
    // PlaceImage changes this rectangle in place, so it starts as the whole item; layouts that
    // leave the text alone return it unchanged.
    EdgeRect textRect = placement.item;

    const EdgeRect placed = ui::controls::PlaceImage(placement, textRect);
    QCOMPARE(placed.left, image.left);
    QCOMPARE(placed.top, image.top);
    QCOMPARE(placed.right, image.right);
    QCOMPARE(placed.bottom, image.bottom);
    QCOMPARE(textRect.left, text.left);
    QCOMPARE(textRect.top, text.top);
    QCOMPARE(textRect.right, text.right);
    QCOMPARE(textRect.bottom, text.bottom);
}

QTEST_APPLESS_MAIN(PlaceImageTest)
#include "PlaceImageTest.moc"
