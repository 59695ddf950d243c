/*
 * Opens the settings sheet on a throwaway profile, works it through clicks, typed text and key
 * presses, and judges the result mostly by the keys found in the profile file afterwards. A test
 * builds its own SheetFixture, may seed the store, and then calls Open, which reads the store into
 * the record; seeding after Open would not reach that record. Pages are made when first shown, so
 * a test brings a page into view before it looks up a control there. The key table test calls
 * TabKeys::TargetTab directly and needs no window.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "resources/templates/SheetPageTemplates.h"
#include "tests/ui/sheet/SheetFixture.h"
#include "ui/sheet/CommonPage.h"
#include "ui/sheet/TabKeys.h"

using Keys = std::vector<std::string>;
namespace common_page = resources::templates::common_page;
namespace format = resources::templates::format_page;
namespace output_page = resources::templates::output_page;

// QtTest runs the private slots as tests in the order declared, except that a slot ending in _data
// only supplies the rows for the slot of the same name without that ending.
class PropSheetTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnCommonWithSixteenTabs();
    void okAndCancelOnlyAtTheRightEnd();
    void okAtOnceWritesTheCommonKeysOnly();
    void onlyPagesBroughtIntoViewWriteInTabOrder();
    void cancelAndCloseBoxWriteNothing();
    void typedResolutionIsHeldToItsRange();
    void tabKeysChangeTabsFromEveryControl();
    void tabKeyTargets_data();
    void tabKeyTargets();
    void editSettingsReportsOk();
};

void PropSheetTest::opensOnCommonWithSixteenTabs() {
    SheetFixture fixture;
    // Must come before Open, which reads the store. The stored type must not decide where the
    // sheet opens: the checks below still expect Common in front.
    fixture.Store().WriteString("Set", "type", "1");  // the window shows TIFF
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Settings"));
    QStringList captions;
    for (int i = 0; i < sheet.Tabs()->count(); ++i) {
        captions << sheet.Tabs()->tabText(i);
    }
    QCOMPARE(captions, (QStringList{"Common", "Output", "BMP", "TIFF", "JPEG", "GIF", "PNG", "PCX",
                                    "JP2", "JPC", "RAS", "TGA", "WebP", "AVIF", "JXL",
                                    "PDF images"}));
    QCOMPARE(sheet.Tabs()->currentIndex(), tab::kCommon);
    QVERIFY(sheet.Page(tab::kCommon)->IsCreated());
    // Starts at 1 because Common, page 0, is in view and so already made. The caption is passed
    // along so that a failure names the page.
    for (int i = 1; i < sheet.PageCount(); ++i) {
        QVERIFY2(!sheet.Page(i)->IsCreated(), qPrintable(sheet.Tabs()->tabText(i)));
    }
    // Going straight to GIF makes that page alone; BMP, which lies between it and Common, stays
    // unmade.
    sheet.SetCurrentPage(tab::kGif);
    QVERIFY(sheet.Page(tab::kGif)->IsCreated());
    QVERIFY(!sheet.Page(tab::kBmp)->IsCreated());
}

void PropSheetTest::okAndCancelOnlyAtTheRightEnd() {
    SheetFixture fixture;
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    // Direct children only: push buttons inside a page sit deeper in the widget tree and would
    // otherwise upset the count of two.
    const QList<QPushButton*> buttons =
        sheet.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(sheet.OkButton()->text(), QStringLiteral("&OK"));
    QCOMPARE(sheet.CancelButton()->text(), QStringLiteral("&Cancel"));
    QVERIFY(sheet.OkButton()->geometry().right() < sheet.CancelButton()->geometry().left());
    // The 20 pixels leave room for a margin. With the tab widget ending at 500, Cancel has to end
    // at 481 or further right.
    QVERIFY(sheet.CancelButton()->geometry().right() > sheet.Tabs()->geometry().right() - 20);
    QVERIFY(sheet.OkButton()->geometry().left() > sheet.width() / 2);
}

void PropSheetTest::okAtOnceWritesTheCommonKeysOnly() {
    SheetFixture fixture;
    // No page but Common is shown before the click, so the eleven keys are its own, with the
    // values an empty profile reads as. The checks can follow at once because click() runs
    // directly connected slots before it returns.
    fixture.Open().OkButton()->click();
    QCOMPARE(fixture.WrittenKeys(),
             (Keys{"angle", "width", "height", "resize", "ResizeFit", "ResizeEnlarge", "each",
                   "AntiAlias", "TextAntiAlias", "xdpi", "ydpi"}));
    QCOMPARE(fixture.Written(), (std::vector<std::pair<std::string, std::string>>{
                                    {"angle", "0"},
                                    {"width", "594"},
                                    {"height", "842"},
                                    {"resize", "0"},
                                    {"ResizeFit", "width"},
                                    {"ResizeEnlarge", "1"},
                                    {"each", "0"},
                                    {"AntiAlias", "8"},
                                    {"TextAntiAlias", "8"},
                                    {"xdpi", "72"},
                                    {"ydpi", "72"}}));
    QCOMPARE(fixture.Sheet().result(), int(QDialog::Accepted));
}

void PropSheetTest::onlyPagesBroughtIntoViewWriteInTabOrder() {
    SheetFixture fixture;
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    sheet.SetCurrentPage(tab::kTiff);
    // The page has to be in view before this lookup, as its controls do not exist earlier. Entry 1
    // is what the check on "compress" below expects to find stored.
    fixture.Find<QComboBox>(tab::kTiff, format::kTiffCompression)->setCurrentIndex(1);
    sheet.SetCurrentPage(tab::kJpeg);
    sheet.OkButton()->click();

    // Common's eleven keys come first, then six from TIFF and JPEG. Output and BMP stand before
    // TIFF in the tab row but were never shown, so no key of theirs may appear.
    QCOMPARE(fixture.WrittenKeys(),
             (Keys{"angle", "width", "height", "resize", "ResizeFit", "ResizeEnlarge", "each",
                   "AntiAlias", "TextAntiAlias", "xdpi", "ydpi", "tifc", "TJQu", "compress",
                   "multpage", "jpgc", "JQu"}));
    QCOMPARE(fixture.Stored("compress"), std::string("1"));
    QCOMPARE(fixture.Stored("jpgc"), std::string("True Color"));
}

void PropSheetTest::cancelAndCloseBoxWriteNothing() {
    // Each way out gets a fresh fixture, so the second pass cannot see a file left by the first.
    // The store is not seeded here: the last check relies on the file not existing beforehand.
    for (bool closeBox : {false, true}) {
        SheetFixture fixture;
        ui::sheet::CMyPropSheet& sheet = fixture.Open();
        fixture.Find<QLineEdit>(tab::kCommon, common_page::kWidth)->setText(QStringLiteral("100"));
        sheet.SetCurrentPage(tab::kJpeg);
        fixture.Find<QSlider>(tab::kJpeg, format::kJpegQuality)->setValue(20);
        sheet.SetCurrentPage(tab::kPng);
        if (closeBox) {
            sheet.close();
        } else {
            sheet.CancelButton()->click();
        }
        QCOMPARE(sheet.result(), int(QDialog::Rejected));
        QVERIFY(!fixture.ProfileExists());
    }
}

void PropSheetTest::typedResolutionIsHeldToItsRange() {
    SheetFixture fixture;
    // Out of range on purpose: the limit is applied when the store is read, so 1000 becomes 600 in
    // the record. OK then writes 600 over it, although the box is never touched.
    fixture.Store().WriteString("Set", "xdpi", "1000");
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    auto* xdpi = fixture.Find<QComboBox>(tab::kCommon, common_page::kXDpi);
    // The record holds the value as read, 600; that is what the box shows.
    QCOMPARE(xdpi->currentText(), QStringLiteral("600"));

    auto* ydpi = fixture.Find<QComboBox>(tab::kCommon, common_page::kYDpi);
    // Emptied first, since typed digits would otherwise join the text already there. The box then
    // goes through 1, 10 and 100, and the last 0 changes nothing.
    ydpi->lineEdit()->clear();
    // A fourth digit is refused; 100 is in range and kept.
    QTest::keyClicks(ydpi->lineEdit(), QStringLiteral("1000"));
    QCOMPARE(ydpi->currentText(), QStringLiteral("100"));
    sheet.OkButton()->click();
    QCOMPARE(fixture.Stored("xdpi"), std::string("600"));
    QCOMPARE(fixture.Stored("ydpi"), std::string("100"));
    // Reads the profile back through the settings code too, to show that the stored text yields
    // the same number and is not altered by the range limit.
    QCOMPARE(settings::ReadSettings(fixture.Store()).ydpi, 100);
}

// Ctrl+PgDn on a drop-down list would pick its next entry; in the sheet it changes the tab and
// leaves the list as it was, from a list, a typed box and a tab alike.
void PropSheetTest::tabKeysChangeTabsFromEveryControl() {
    SheetFixture fixture;
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    // Keyboard focus goes to a widget of the active window, so the sheet is made active before
    // setFocus is called on the list.
    QApplication::setActiveWindow(&sheet);
    sheet.SetCurrentPage(tab::kOutput);
    auto* policy = fixture.Find<QComboBox>(tab::kOutput, output_page::kIfExists);
    // Remembered so that later checks can tell a tab change from a list that also moved its own
    // selection.
    const int kept = policy->currentIndex();
    policy->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(policy, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(sheet.Tabs()->currentIndex(), tab::kOutput + 1);
    QCOMPARE(policy->currentIndex(), kept);
    // The page in view is made: its controls exist and will write their keys on OK.
    QVERIFY(sheet.CurrentPage()->IsCreated());

    // The previous key left the sheet on the tab after Output. Coming back makes Page Up start
    // from index 1 and land on 0.
    sheet.SetCurrentPage(tab::kOutput);
    QTest::keyClick(policy, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(sheet.Tabs()->currentIndex(), tab::kCommon);
    QCOMPARE(policy->currentIndex(), kept);

    auto* xdpi = fixture.Find<QComboBox>(tab::kCommon, common_page::kXDpi);
    const QString dpi = xdpi->currentText();
    // Sent to the line edit inside the editable box, because that inner widget is the one that
    // receives keys while the user types.
    QTest::keyClick(xdpi->lineEdit(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(sheet.Tabs()->currentIndex(), tab::kOutput);
    // Qt reports Shift+Tab as Key_Backtab rather than Key_Tab with Shift, so the backward step is
    // sent in that form.
    QTest::keyClick(policy, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(sheet.Tabs()->currentIndex(), tab::kCommon);
    QCOMPARE(xdpi->currentText(), dpi);
    sheet.CancelButton()->click();
    QVERIFY(!fixture.ProfileExists());
}

void PropSheetTest::tabKeyTargets_data() {
    // The column types must match the types streamed into each row and fetched in tabKeyTargets,
    // which is why the enum values below are cast to int.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("current");
    // The tab to go to, or -1 when the key is not a tab key and must be left to the control that
    // has the focus.
    QTest::addColumn<int>("target");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("next") << int(Qt::Key_PageDown) << ctrl << 3 << 4;
    // The rows assume 15 tabs, indexes 0 to 14, as passed in tabKeyTargets. One step on from 14
    // therefore wraps to 0, and one step back from 0 wraps to 14.
    QTest::newRow("last round to first") << int(Qt::Key_PageDown) << ctrl << 14 << 0;
    QTest::newRow("first back to last") << int(Qt::Key_PageUp) << ctrl << 0 << 14;
    QTest::newRow("keypad") << int(Qt::Key_PageDown) << int(ctrl | Qt::KeypadModifier) << 1 << 2;
    QTest::newRow("ctrl tab") << int(Qt::Key_Tab) << ctrl << 1 << 2;
    QTest::newRow("ctrl shift tab") << int(Qt::Key_Backtab) << int(ctrl | Qt::ShiftModifier) << 1
                                    << 0;
    // Keys that are a control's own stay with it.
    QTest::newRow("plain page down") << int(Qt::Key_PageDown) << 0 << 1 << -1;
    QTest::newRow("plain tab") << int(Qt::Key_Tab) << 0 << 1 << -1;
    QTest::newRow("ctrl alt page down")
        << int(Qt::Key_PageDown) << int(ctrl | Qt::AltModifier) << 1 << -1;
}

void PropSheetTest::tabKeyTargets() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, current);
    QFETCH(int, target);
    QCOMPARE(ui::sheet::TabKeys::TargetTab(key, Qt::KeyboardModifiers(modifiers), current, 15),
             target);
}

void PropSheetTest::editSettingsReportsOk() {
    SheetFixture fixture;
    const settings::ConvertSettings record = settings::ReadSettings(fixture.Store());
    for (bool confirm : {true, false}) {
        // Queued before EditSettings because that call blocks until the sheet closes; the timer
        // fires inside its event loop, when the sheet is the active modal widget.
        QTimer::singleShot(0, [confirm] {
            auto* active =
                qobject_cast<ui::sheet::CMyPropSheet*>(QApplication::activeModalWidget());
            QVERIFY(active != nullptr);
            QCOMPARE(active->Tabs()->currentIndex(), tab::kCommon);
            (confirm ? active->OkButton() : active->CancelButton())->click();
        });
        QCOMPARE(ui::sheet::EditSettings(nullptr, record, fixture.Path()), confirm);
    }
    // Only the confirmed first pass writes. The cancelled second pass must leave that file as it
    // was, so the width is still there.
    QCOMPARE(fixture.Stored("width"), std::string("594"));
}

// Supplies main() with a QApplication, which widgets require. The .moc file is included below
// because the Q_OBJECT class is declared in this source file rather than in a header.
QTEST_MAIN(PropSheetTest)
#include "PropSheetTest.moc"
