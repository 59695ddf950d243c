#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "tests/ui/sheet/SheetFixture.h"
#include "resources/templates/SheetPageTemplates.h"

namespace ids = resources::templates::common_page;

class CommonPageTest : public QObject {
    Q_OBJECT

private slots:
    void rotateSelectsFirstEntryWithPrefix_data();
    void rotateSelectsFirstEntryWithPrefix();
    void sizeBoxesTakeFourDigitsOnly();
    void resolutionBoxesTakeNumbersInRange_data();
    void resolutionBoxesTakeNumbersInRange();
    void storedResolutionOutsideTheRange();
    void resizeBoxEnablesSizeControls();
    void checkBoxesAreWrittenAsNumbers();
};

void CommonPageTest::rotateSelectsFirstEntryWithPrefix_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("written");

    QTest::newRow("0") << "0"
                       << "0"
                       << "0";
    QTest::newRow("90") << "90"
                        << "90"
                        << "90";
    QTest::newRow("270") << "270"
                         << "270"
                         << "270";
    QTest::newRow("9 picks 90") << "9"
                                << "90"
                                << "90";
    QTest::newRow("1 picks 180") << "1"
                                 << "180"
                                 << "180";
    // No entry begins with "45": nothing is selected and the stored angle stays.
    QTest::newRow("45 picks nothing") << "45"
                                      << ""
                                      << "45";
}

void CommonPageTest::rotateSelectsFirstEntryWithPrefix() {
    QFETCH(QString, stored);
    QFETCH(QString, selected);
    QFETCH(QString, written);
    SheetFixture fixture;
    fixture.Store().WriteString("Set", "angle", stored.toStdString());
    fixture.Open();
    auto* rotate = fixture.Find<QComboBox>(tab::kCommon, ids::kRotate);
    QCOMPARE(rotate->currentIndex() >= 0 ? rotate->currentText() : QString(), selected);
    fixture.Sheet().OkButton()->click();
    QCOMPARE(QString::fromStdString(fixture.Stored("angle")), written);
}

void CommonPageTest::sizeBoxesTakeFourDigitsOnly() {
    SheetFixture fixture;
    fixture.Store().WriteString("Set", "height", "12345");
    fixture.Open();
    auto* width = fixture.Find<QLineEdit>(tab::kCommon, ids::kWidth);
    auto* height = fixture.Find<QLineEdit>(tab::kCommon, ids::kHeight);
    QCOMPARE(width->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    width->setEnabled(true);
    width->clear();
    QTest::keyClicks(width, QStringLiteral("1a2b34-56"));
    QCOMPARE(width->text(), QStringLiteral("1234"));
    // A longer stored value is shown whole and kept.
    QCOMPARE(height->text(), QStringLiteral("12345"));

    fixture.Sheet().OkButton()->click();
    QCOMPARE(fixture.Stored("width"), std::string("1234"));
    QCOMPARE(fixture.Stored("height"), std::string("12345"));

    SheetFixture emptied;
    emptied.Open();
    emptied.Find<QLineEdit>(tab::kCommon, ids::kWidth)->clear();
    emptied.Sheet().OkButton()->click();
    QCOMPARE(emptied.Stored("width"), std::string(""));
}

void CommonPageTest::resolutionBoxesTakeNumbersInRange_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("written");
    QTest::newRow("in range") << "150"
                              << "150"
                              << "150";
    QTest::newRow("top") << "600"
                         << "600"
                         << "600";
    QTest::newRow("too many digits") << "99999"
                                     << "999"
                                     << "600";
    QTest::newRow("above") << "601"
                           << "601"
                           << "600";
    QTest::newRow("below") << "9"
                           << "9"
                           << "72";
    QTest::newRow("letters and signs") << "a-b+096x"
                                       << "+096"
                                       << "96";
    // An emptied box leaves the resolution the page started with.
    QTest::newRow("empty") << ""
                           << ""
                           << "200";
}

void CommonPageTest::resolutionBoxesTakeNumbersInRange() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, written);
    SheetFixture fixture;
    fixture.Store().WriteString("Set", "xdpi", "200");
    fixture.Store().WriteString("Set", "ydpi", "200");
    fixture.Open();
    auto* xdpi = fixture.Find<QComboBox>(tab::kCommon, ids::kXDpi);
    auto* ydpi = fixture.Find<QComboBox>(tab::kCommon, ids::kYDpi);
    xdpi->lineEdit()->clear();
    QTest::keyClicks(xdpi->lineEdit(), typed);
    QCOMPARE(xdpi->currentText(), shown);
    ydpi->lineEdit()->clear();
    QTest::keyClicks(ydpi->lineEdit(), typed);
    fixture.Sheet().OkButton()->click();
    QCOMPARE(QString::fromStdString(fixture.Stored("xdpi")), written);
    QCOMPARE(QString::fromStdString(fixture.Stored("ydpi")), written);
}

// A stored number outside the range reads as the nearest end of it, as it always has, and a
// stored text that is no number as the lowest resolution; what the page writes back is that.
void CommonPageTest::storedResolutionOutsideTheRange() {
    SheetFixture fixture;
    fixture.Store().WriteString("Set", "xdpi", "1000");
    fixture.Store().WriteString("Set", "ydpi", "abc");
    QCOMPARE(settings::ReadSettings(fixture.Store()).xdpi, 600);
    QCOMPARE(settings::ReadSettings(fixture.Store()).ydpi, 72);
    fixture.Open();
    QCOMPARE(fixture.Find<QComboBox>(tab::kCommon, ids::kXDpi)->currentText(), QString("600"));
    QCOMPARE(fixture.Find<QComboBox>(tab::kCommon, ids::kYDpi)->currentText(), QString("72"));
    fixture.Sheet().OkButton()->click();
    QCOMPARE(fixture.Stored("xdpi"), std::string("600"));
    QCOMPARE(fixture.Stored("ydpi"), std::string("72"));
}

void CommonPageTest::resizeBoxEnablesSizeControls() {
    SheetFixture fixture;
    fixture.Open();
    auto* resize = fixture.Find<QCheckBox>(tab::kCommon, ids::kResize);
    const int controls[] = {ids::kWidth, ids::kHeight, ids::kWidthLabel, ids::kHeightLabel};
    for (int id : controls) {
        QVERIFY(!fixture.Find<QWidget>(tab::kCommon, id)->isEnabled());
    }
    QTest::mouseClick(resize, Qt::LeftButton, Qt::NoModifier, QPoint(5, resize->height() / 2));
    QVERIFY(resize->isChecked());
    for (int id : controls) {
        QVERIFY(fixture.Find<QWidget>(tab::kCommon, id)->isEnabled());
    }
    QTest::mouseClick(resize, Qt::LeftButton, Qt::NoModifier, QPoint(5, resize->height() / 2));
    QVERIFY(!fixture.Find<QWidget>(tab::kCommon, ids::kHeightLabel)->isEnabled());
}

void CommonPageTest::checkBoxesAreWrittenAsNumbers() {
    SheetFixture fixture;
    fixture.Store().WriteString("Set", "resize", "1");
    fixture.Open();
    QVERIFY(fixture.Find<QLineEdit>(tab::kCommon, ids::kWidth)->isEnabled());
    fixture.Find<QCheckBox>(tab::kCommon, ids::kEachFile)->setChecked(true);
    fixture.Sheet().OkButton()->click();
    QCOMPARE(fixture.Stored("resize"), std::string("1"));
    QCOMPARE(fixture.Stored("each"), std::string("1"));
}

QTEST_MAIN(CommonPageTest)
#include "CommonPageTest.moc"
