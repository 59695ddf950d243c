/*
 * Checks the gray conversion behind MakeGrayImage and MakeGrayIcon. A data table feeds single
 * source pixels and their expected gray to one test, which converts them next to a white
 * neighbour. Another test sends a whole icon through MakeGrayIcon and reads its picture back, and
 * the last one covers null input. The tests share no state, so they hold in whatever order they
 * run.
 */
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "ui/controls/GrayIcon.h"

class GrayIconTest : public QObject {
    Q_OBJECT

private slots:
    void pixelRule_data();
    void pixelRule();
    void grayIconKeepsSizeAndTransparency();
    void nullIconGivesNoGrayIcon();
};

void GrayIconTest::pixelRule_data() {
    QTest::addColumn<QRgb>("source");
    QTest::addColumn<QRgb>("expected");

    QTest::newRow("transparent black stays") << qRgba(0, 0, 0, 0) << qRgba(0, 0, 0, 0);
    QTest::newRow("opaque black stays black") << qRgba(0, 0, 0, 255) << qRgba(0, 0, 0, 255);
    // White is the exception to the plain average: (255 + 255 + 255) / 3 would be 255, but 254 is
    // expected.
    QTest::newRow("white becomes 254") << qRgba(255, 255, 255, 255) << qRgba(254, 254, 254, 255);
    // The sum is 61 and 61 / 3 is 20.33, so rounding to nearest and rounding down agree here.
    QTest::newRow("average rounds down") << qRgba(10, 20, 31, 255) << qRgba(20, 20, 20, 255);
    QTest::newRow("alpha is kept") << qRgba(200, 100, 0, 128) << qRgba(100, 100, 100, 128);
    QTest::newRow("transparent coloured pixel is grayed")
        << qRgba(90, 0, 0, 0) << qRgba(30, 30, 30, 0);
    QTest::newRow("pure red") << qRgba(255, 0, 0, 255) << qRgba(85, 85, 85, 255);
}

void GrayIconTest::pixelRule() {
    QFETCH(QRgb, source);
    QFETCH(QRgb, expected);
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, source);
    // A fixed white pixel follows the tested one in each row, so a conversion that stops after the
    // first pixel fails.
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));

    const QImage gray = ui::controls::MakeGrayImage(image);
    QCOMPARE(gray.format(), QImage::Format_ARGB32);
    QCOMPARE(gray.pixel(0, 0), expected);
    QCOMPARE(gray.pixel(1, 0), qRgba(254, 254, 254, 255));
}

void GrayIconTest::grayIconKeepsSizeAndTransparency() {
    // A 16 x 16 icon: a white square in the middle of a transparent field.
    QImage picture(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the field must be cleared before the square is drawn.
    picture.fill(Qt::transparent);
    for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 12; ++x) {
            picture.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
    }
    const QIcon icon(QPixmap::fromImage(picture));

    const QIcon gray = ui::controls::MakeGrayIcon(icon, QSize(16, 16));
    QVERIFY(!gray.isNull());
    const QImage result =
        gray.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(result.size(), QSize(16, 16));
    // Both corners lie outside the square, which covers 4 to 11 on each axis; (8, 8) lies inside.
    QCOMPARE(qAlpha(result.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(result.pixel(15, 15)), 0);
    QCOMPARE(result.pixel(8, 8), qRgba(254, 254, 254, 255));
}

void GrayIconTest::nullIconGivesNoGrayIcon() {
    QVERIFY(ui::controls::MakeGrayIcon(QIcon(), QSize(16, 16)).isNull());
    QVERIFY(ui::controls::MakeGrayImage(QImage()).isNull());
}

QTEST_MAIN(GrayIconTest)
#include "GrayIconTest.moc"
