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
    void sizeStartsFromThePageAndKeepsItsAspect();
    void oneResolutionForBothAxesUnlessUntied();
    void keptAspectIsStoredAsTheSideThatHolds();
    void storedFitSetsTheTicks();
    void antiAliasingListsShowAndWriteTheBits();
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
    // Untied, so that the height stays as stored while the width is typed.
    fixture.Find<QCheckBox>(tab::kCommon, ids::kKeepAspect)->setChecked(false);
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
    QTest::addColumn<QString>("written");  // empty: the sheet refuses OK and writes nothing
    QTest::newRow("in range") << "150" << "150" << "150";
    QTest::newRow("top") << "600" << "600" << "600";
    // Keys that could not lead into 72..600 are refused as they are typed.
    QTest::newRow("too many digits") << "99999" << "99" << "99";
    QTest::newRow("above") << "601" << "60" << "";
    QTest::newRow("zero") << "0" << "" << "";
    QTest::newRow("letters, signs and a leading zero") << "a-b+096x" << "96" << "96";
    // A number left on its way is not made into one behind the user's back.
    QTest::newRow("below") << "9" << "9" << "";
    QTest::newRow("empty") << "" << "" << "";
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
    // Tied, the second box shows the same.
    QCOMPARE(ydpi->currentText(), shown);
    fixture.Sheet().OkButton()->click();
    if (written.isEmpty()) {
        QVERIFY(fixture.Sheet().isVisible());
        QCOMPARE(fixture.Sheet().CurrentPage(), fixture.Sheet().Page(tab::kCommon));
        QCOMPARE(fixture.Stored("xdpi"), std::string("200"));  // as it was
        return;
    }
    QVERIFY(!fixture.Sheet().isVisible());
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
    const int controls[] = {ids::kWidth, ids::kHeight, ids::kWidthLabel, ids::kHeightLabel,
                            ids::kKeepAspect, ids::kFitInside};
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

// The size starts from the selected document's first page at the typed resolution and keeps
// its proportions until untied; without a known page it starts from the stored size.
void CommonPageTest::sizeStartsFromThePageAndKeepsItsAspect() {
    SheetFixture unknown;
    unknown.Open();
    QCOMPARE(unknown.Find<QLineEdit>(tab::kCommon, ids::kWidth)->text(), QString("594"));
    QCOMPARE(unknown.Find<QLineEdit>(tab::kCommon, ids::kHeight)->text(), QString("842"));

    SheetFixture fixture;
    fixture.Store().WriteString("Set", "xdpi", "150");
    fixture.Store().WriteString("Set", "ydpi", "150");
    ui::sheet::SampleDocument letter;
    letter.pageWidth = 612;  // 8.5 x 11 inches
    letter.pageHeight = 792;
    fixture.Open(letter);
    auto* width = fixture.Find<QLineEdit>(tab::kCommon, ids::kWidth);
    auto* height = fixture.Find<QLineEdit>(tab::kCommon, ids::kHeight);
    auto* keep = fixture.Find<QCheckBox>(tab::kCommon, ids::kKeepAspect);
    QCOMPARE(width->text(), QString("1275"));
    QCOMPARE(height->text(), QString("1650"));
    // Another resolution, while the size is not on yet: the page at that resolution.
    auto* xdpi = fixture.Find<QComboBox>(tab::kCommon, ids::kXDpi);
    xdpi->lineEdit()->clear();
    QTest::keyClicks(xdpi->lineEdit(), QStringLiteral("300"));
    QCOMPARE(width->text(), QString("2550"));
    QCOMPARE(height->text(), QString("3300"));

    auto* resize = fixture.Find<QCheckBox>(tab::kCommon, ids::kResize);
    QVERIFY(!keep->isEnabled());
    QTest::mouseClick(resize, Qt::LeftButton, Qt::NoModifier, QPoint(5, resize->height() / 2));
    QVERIFY(keep->isEnabled());
    QVERIFY(keep->isChecked());
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("850"));
    QCOMPARE(height->text(), QString("1100"));
    height->selectAll();
    QTest::keyClicks(height, QStringLiteral("22"));
    QCOMPARE(width->text(), QString("17"));
    height->selectAll();
    QTest::keyClicks(height, QStringLiteral("1100"));
    QCOMPARE(width->text(), QString("850"));

    // Untied, each side is its own.
    QTest::mouseClick(keep, Qt::LeftButton, Qt::NoModifier, QPoint(5, keep->height() / 2));
    QVERIFY(!keep->isChecked());
    height->selectAll();
    QTest::keyClicks(height, QStringLiteral("500"));
    QCOMPARE(width->text(), QString("850"));
    fixture.Sheet().OkButton()->click();
    QCOMPARE(fixture.Stored("width"), std::string("850"));
    QCOMPARE(fixture.Stored("height"), std::string("500"));
    QCOMPARE(fixture.Stored("resize"), std::string("1"));
    QCOMPARE(fixture.Stored("ResizeFit"), std::string("exact"));
}

// With the aspect kept, the side typed last is the one every page gets (the other follows each
// page); "Fit inside" makes both a box. The size typed may enlarge a page, as an exact one does.
void CommonPageTest::keptAspectIsStoredAsTheSideThatHolds() {
    struct Case {
        const char* what;
        int typed;  // the box typed into last
        bool fitInside;
        const char* stored;
    };
    for (const Case& c : {Case{"width typed", ids::kWidth, false, "width"},
                          Case{"height typed", ids::kHeight, false, "height"},
                          Case{"fit inside", ids::kWidth, true, "box"}}) {
        SheetFixture fixture;
        fixture.Open();
        // A size not yet on keeps the proportions once it is.
        auto* resize = fixture.Find<QCheckBox>(tab::kCommon, ids::kResize);
        QTest::mouseClick(resize, Qt::LeftButton, Qt::NoModifier, QPoint(5, resize->height() / 2));
        QVERIFY2(fixture.Find<QCheckBox>(tab::kCommon, ids::kKeepAspect)->isChecked(), c.what);
        if (c.fitInside) {
            auto* fit = fixture.Find<QCheckBox>(tab::kCommon, ids::kFitInside);
            QTest::mouseClick(fit, Qt::LeftButton, Qt::NoModifier, QPoint(5, fit->height() / 2));
        }
        auto* box = fixture.Find<QLineEdit>(tab::kCommon, c.typed);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("1000"));
        fixture.Sheet().OkButton()->click();
        QCOMPARE(fixture.Stored("ResizeFit"), std::string(c.stored));
        QCOMPARE(fixture.Stored("ResizeEnlarge"), std::string("1"));
        // In a box both sides stay as typed.
        if (c.fitInside) {
            QCOMPARE(fixture.Stored("height"), std::string("842"));
        }
    }
}

void CommonPageTest::storedFitSetsTheTicks() {
    struct Case {
        const char* stored;
        bool keep;
        bool fit;
    };
    for (const Case& c : {Case{"exact", false, false}, Case{"width", true, false},
                          Case{"height", true, false}, Case{"box", true, true}}) {
        SheetFixture fixture;
        fixture.Store().WriteString("Set", "resize", "1");
        fixture.Store().WriteString("Set", "ResizeFit", c.stored);
        fixture.Open();
        QCOMPARE(fixture.Find<QCheckBox>(tab::kCommon, ids::kKeepAspect)->isChecked(), c.keep);
        QCOMPARE(fixture.Find<QCheckBox>(tab::kCommon, ids::kFitInside)->isChecked(), c.fit);
        // Written back as it was when nothing is touched.
        fixture.Sheet().OkButton()->click();
        QCOMPARE(fixture.Stored("ResizeFit"), std::string(c.stored));
    }
}

// One box sets both axes while they are tied; untied, the second box is the user's; both keys
// are written either way.
void CommonPageTest::oneResolutionForBothAxesUnlessUntied() {
    SheetFixture tied;
    tied.Store().WriteString("Set", "xdpi", "200");
    tied.Store().WriteString("Set", "ydpi", "200");
    tied.Open();
    auto* same = tied.Find<QCheckBox>(tab::kCommon, ids::kSameDpi);
    auto* xdpi = tied.Find<QComboBox>(tab::kCommon, ids::kXDpi);
    auto* ydpi = tied.Find<QComboBox>(tab::kCommon, ids::kYDpi);
    QVERIFY(same->isChecked());
    QVERIFY(!ydpi->isEnabled());
    xdpi->lineEdit()->clear();
    QTest::keyClicks(xdpi->lineEdit(), QStringLiteral("300"));
    QCOMPARE(ydpi->currentText(), QString("300"));
    QTest::mouseClick(same, Qt::LeftButton, Qt::NoModifier, QPoint(5, same->height() / 2));
    QVERIFY(ydpi->isEnabled());
    ydpi->lineEdit()->clear();
    QTest::keyClicks(ydpi->lineEdit(), QStringLiteral("150"));
    QCOMPARE(xdpi->currentText(), QString("300"));
    tied.Sheet().OkButton()->click();
    QCOMPARE(tied.Stored("xdpi"), std::string("300"));
    QCOMPARE(tied.Stored("ydpi"), std::string("150"));

    SheetFixture untied;
    untied.Store().WriteString("Set", "xdpi", "150");
    untied.Store().WriteString("Set", "ydpi", "300");
    untied.Open();
    QVERIFY(!untied.Find<QCheckBox>(tab::kCommon, ids::kSameDpi)->isChecked());
    QVERIFY(untied.Find<QComboBox>(tab::kCommon, ids::kYDpi)->isEnabled());
    untied.Sheet().OkButton()->click();
    QCOMPARE(untied.Stored("xdpi"), std::string("150"));
    QCOMPARE(untied.Stored("ydpi"), std::string("300"));
}

// The stored bits are shown (a level MuPDF does not take reads as 8) and the chosen ones written.
void CommonPageTest::antiAliasingListsShowAndWriteTheBits() {
    SheetFixture fixture;
    fixture.Store().WriteString("Set", "AntiAlias", "2");
    fixture.Store().WriteString("Set", "TextAntiAlias", "3");
    fixture.Open();
    auto* graphics = fixture.Find<QComboBox>(tab::kCommon, ids::kAntiAlias);
    auto* text = fixture.Find<QComboBox>(tab::kCommon, ids::kTextAntiAlias);
    QCOMPARE(graphics->currentText(), QString("2"));
    QCOMPARE(text->currentText(), QString("8"));
    QCOMPARE(graphics->count(), 5);
    QCOMPARE(graphics->accessibleName(), QString("Anti-aliasing"));
    text->setFocus();
    QTest::keyClick(text, Qt::Key_End);  // the last entry: none
    QCOMPARE(text->currentText(), QString("0"));
    fixture.Sheet().OkButton()->click();
    QCOMPARE(fixture.Stored("AntiAlias"), std::string("2"));
    QCOMPARE(fixture.Stored("TextAntiAlias"), std::string("0"));
}

QTEST_MAIN(CommonPageTest)
#include "CommonPageTest.moc"
