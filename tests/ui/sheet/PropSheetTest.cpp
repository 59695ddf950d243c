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

using Keys = std::vector<std::string>;
namespace common_page = resources::templates::common_page;
namespace format = resources::templates::format_page;

class PropSheetTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnCommonWithFifteenTabs();
    void okAndCancelOnlyAtTheRightEnd();
    void okAtOnceWritesTheCommonKeysOnly();
    void onlyPagesBroughtIntoViewWriteInTabOrder();
    void cancelAndCloseBoxWriteNothing();
    void typedResolutionIsHeldToItsRange();
    void editSettingsReportsOk();
};

void PropSheetTest::opensOnCommonWithFifteenTabs() {
    SheetFixture fixture;
    fixture.Store().WriteString("Set", "type", "1");  // the window shows TIFF
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Settings"));
    QStringList captions;
    for (int i = 0; i < sheet.Tabs()->count(); ++i) {
        captions << sheet.Tabs()->tabText(i);
    }
    QCOMPARE(captions, (QStringList{"Common", "Output", "BMP", "TIFF", "JPEG", "GIF", "PNG", "PCX",
                                    "JP2", "JPC", "RAS", "TGA", "WebP", "AVIF", "JXL"}));
    QCOMPARE(sheet.Tabs()->currentIndex(), tab::kCommon);
    QVERIFY(sheet.Page(tab::kCommon)->IsCreated());
    for (int i = 1; i < sheet.PageCount(); ++i) {
        QVERIFY2(!sheet.Page(i)->IsCreated(), qPrintable(sheet.Tabs()->tabText(i)));
    }
    sheet.SetCurrentPage(tab::kGif);
    QVERIFY(sheet.Page(tab::kGif)->IsCreated());
    QVERIFY(!sheet.Page(tab::kBmp)->IsCreated());
}

void PropSheetTest::okAndCancelOnlyAtTheRightEnd() {
    SheetFixture fixture;
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    const QList<QPushButton*> buttons =
        sheet.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(sheet.OkButton()->text(), QStringLiteral("&OK"));
    QCOMPARE(sheet.CancelButton()->text(), QStringLiteral("&Cancel"));
    QVERIFY(sheet.OkButton()->geometry().right() < sheet.CancelButton()->geometry().left());
    QVERIFY(sheet.CancelButton()->geometry().right() > sheet.Tabs()->geometry().right() - 20);
    QVERIFY(sheet.OkButton()->geometry().left() > sheet.width() / 2);
}

void PropSheetTest::okAtOnceWritesTheCommonKeysOnly() {
    SheetFixture fixture;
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
    fixture.Find<QComboBox>(tab::kTiff, format::kTiffCompression)->setCurrentIndex(1);
    sheet.SetCurrentPage(tab::kJpeg);
    sheet.OkButton()->click();

    QCOMPARE(fixture.WrittenKeys(),
             (Keys{"angle", "width", "height", "resize", "ResizeFit", "ResizeEnlarge", "each",
                   "AntiAlias", "TextAntiAlias", "xdpi", "ydpi", "tifc", "TJQu", "compress",
                   "multpage", "jpgc", "JQu"}));
    QCOMPARE(fixture.Stored("compress"), std::string("1"));
    QCOMPARE(fixture.Stored("jpgc"), std::string("True Color"));
}

void PropSheetTest::cancelAndCloseBoxWriteNothing() {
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
    fixture.Store().WriteString("Set", "xdpi", "1000");
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    auto* xdpi = fixture.Find<QComboBox>(tab::kCommon, common_page::kXDpi);
    // The record holds the value as read, 600; that is what the box shows.
    QCOMPARE(xdpi->currentText(), QStringLiteral("600"));

    auto* ydpi = fixture.Find<QComboBox>(tab::kCommon, common_page::kYDpi);
    ydpi->lineEdit()->clear();
    // A fourth digit is refused; 100 is in range and kept.
    QTest::keyClicks(ydpi->lineEdit(), QStringLiteral("1000"));
    QCOMPARE(ydpi->currentText(), QStringLiteral("100"));
    sheet.OkButton()->click();
    QCOMPARE(fixture.Stored("xdpi"), std::string("600"));
    QCOMPARE(fixture.Stored("ydpi"), std::string("100"));
    QCOMPARE(settings::ReadSettings(fixture.Store()).ydpi, 100);
}

void PropSheetTest::editSettingsReportsOk() {
    SheetFixture fixture;
    const settings::ConvertSettings record = settings::ReadSettings(fixture.Store());
    for (bool confirm : {true, false}) {
        QTimer::singleShot(0, [confirm] {
            auto* active =
                qobject_cast<ui::sheet::CMyPropSheet*>(QApplication::activeModalWidget());
            QVERIFY(active != nullptr);
            QCOMPARE(active->Tabs()->currentIndex(), tab::kCommon);
            (confirm ? active->OkButton() : active->CancelButton())->click();
        });
        QCOMPARE(ui::sheet::EditSettings(nullptr, record, fixture.Path()), confirm);
    }
    QCOMPARE(fixture.Stored("width"), std::string("594"));
}

QTEST_MAIN(PropSheetTest)
#include "PropSheetTest.moc"
