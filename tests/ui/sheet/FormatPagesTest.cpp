/*
 * Drives the settings sheet's format pages through their controls and checks both what they show
 * and what OK writes to the profile. A typical test puts keys into the Set section of a fixture's
 * store, opens the sheet, switches to a tab, finds controls by tab and template id, changes them,
 * clicks OK and reads the keys back. The store has to be filled before the sheet opens, since the
 * pages take their starting state from it. Tests that need a fresh start build another fixture.
 * The compression rule is also tested on its own, and the same rows then drive the TIFF page.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <map>

#include "resources/templates/SheetPageTemplates.h"
#include "tests/ui/sheet/SheetFixture.h"
#include "ui/sheet/ColourPage.h"
#include "ui/sheet/CompressionRule.h"
#include "ui/sheet/QualitySlider.h"

namespace ids = resources::templates::format_page;

namespace {

// Ties a page to its tab index, the template id of its colour list and the profile key that holds
// that list's choice. Ids such as the description label are reused across pages, so a control id
// means something only together with its tab.
struct PageInfo {
    int tab;
    int colourList;
    const char* key;
};

// Translates the page name used in the test data into its tab, list id and key. A new page needs a
// row here before a data table can name it.
PageInfo InfoFor(const QString& name) {
    // Built on the first call and kept for the rest of the run.
    static const std::map<QString, PageInfo> pages = {
        {"BMP", {tab::kBmp, ids::kBmpColour, "bmpc"}},
        {"TIFF", {tab::kTiff, ids::kTiffColour, "tifc"}},
        {"JPEG", {tab::kJpeg, ids::kJpegColour, "jpgc"}},
        {"GIF", {tab::kGif, ids::kGifColour, "gifc"}},
        {"PNG", {tab::kPng, ids::kPngColour, "pngc"}},
        {"PCX", {tab::kPcx, ids::kPcxColour, "pcxc"}},
        {"JP2", {tab::kJp2, ids::kJp2Colour, "jp2c"}},
        {"JPC", {tab::kJpc, ids::kJpcColour, "jpcc"}},
        {"RAS", {tab::kRas, ids::kRasColour, "rasc"}},
        {"TGA", {tab::kTga, ids::kTgaColour, "tgac"}},
        {"PDF images", {tab::kPdfImage, ids::kPdfImageColour, "pdfic"}},
    };
    // at() throws std::out_of_range for a name with no row, so a misspelt page name stops the
    // test, and unlike operator[] it works on a const map.
    return pages.at(name);
}

// Returns an empty string when the index is -1, so data rows can write "nothing selected" as ""
// and compare it like any other text.
QString Selected(const QComboBox& list) {
    return list.currentIndex() >= 0 ? list.currentText() : QString();
}

}  // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// slot of the same name without that ending, which then runs once per row, so the two names must
// be changed together.
class FormatPagesTest : public QObject {
    Q_OBJECT

private slots:
    void pagesShowDescriptionAndEntries();
    void storedColourFoundByPrefix_data();
    void storedColourFoundByPrefix();
    void qualitySliderClampsAndWrites_data();
    void qualitySliderClampsAndWrites();
    void valueLabelFollowsEveryStep();
    void numberBoxBesideEverySlider_data();
    void numberBoxBesideEverySlider();
    void compressionRuleTable_data();
    void compressionRuleTable();
    void compressionChangeResetsColour_data();
    void compressionChangeResetsColour();
    void tiffOpensWithStoredChoices();
    void tiffUnknownCompressionSelectsNothing();
    void tiffWritesEveryKey();
    void blackWhiteRowFollowsTheColourAndWritesWhatChanged();
    void pdfImagesShareTheJpegQualityWithoutUndoingIt();
};

void FormatPagesTest::pagesShowDescriptionAndEntries() {
    SheetFixture fixture;
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    // The order counts for more than looks: a stored prefix selects the first entry it fits, and
    // later tests reach B&W as the last entry of the list.
    const QStringList all = {"True Color", "256 Color", "256 Grays", "16 Color", "16 Grays", "B&W"};
    const std::map<QString, QStringList> entries = {
        {"BMP", all},
        {"TIFF", all},
        {"PNG", all},
        {"PCX", all},
        {"JPEG", {"True Color", "256 Grays"}},
        {"GIF", {"256 Color", "256 Grays", "16 Color", "16 Grays", "B&W"}},
        {"JP2", {"True Color", "256 Grays"}},
        {"JPC", {"True Color", "256 Grays"}},
        {"RAS", {"True Color", "256 Grays"}},
        {"TGA", {"True Color", "256 Color", "256 Grays"}},
        {"PDF images", all},
    };
    for (const auto& [name, expected] : entries) {
        const PageInfo page = InfoFor(name);
        sheet.SetCurrentPage(page.tab);
        auto* list = fixture.Find<QComboBox>(page.tab, page.colourList);
        QVERIFY2(list != nullptr, qPrintable(name));
        // Gathered in list order, so the comparison fails on a wrong order as well as on a missing
        // or extra entry.
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) {
            shown << list->itemText(i);
        }
        QCOMPARE(shown, expected);
        const QString description = fixture.Find<QLabel>(page.tab, ids::kDescription)->text();
        // A length above 40 tells a real description from an empty or stub label without tying the
        // test to its wording.
        QVERIFY2(description.size() > 40, qPrintable(name));
    }
    QVERIFY(fixture.Find<QLabel>(tab::kBmp, ids::kDescription)
                ->text()
                .startsWith(QStringLiteral("The BMP file format, also known as bitmap")));
}

// Each row stores a text that may be shorter than an entry or differ in case, and names the entry
// it should select. "256" gives "256 Color" on BMP, where that entry stands before "256 Grays".
void FormatPagesTest::storedColourFoundByPrefix_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("selected");

    QTest::newRow("BMP 256") << "BMP"
                             << "256"
                             << "256 Color";
    // The same stored "256" selects "256 Grays" here, because JP2 lists just True Color and 256
    // Grays.
    QTest::newRow("JP2 256") << "JP2"
                             << "256"
                             << "256 Grays";
    QTest::newRow("case ignored") << "BMP"
                                  << "true color"
                                  << "True Color";
    // One letter more than "256" is enough to pass over "256 Color" and reach the grey entry,
    // whatever the case of that letter.
    QTest::newRow("TGA 256 g") << "TGA"
                               << "256 g"
                               << "256 Grays";
    QTest::newRow("GIF default") << "GIF"
                                 << "256 Color"
                                 << "256 Color";
    // A colour the page does not offer selects nothing; it does not fall back to the first entry.
    QTest::newRow("GIF has no True Color") << "GIF"
                                           << "True Color"
                                           << "";
    QTest::newRow("JP2 has no 16 Color") << "JP2"
                                         << "16 Color"
                                         << "";
    QTest::newRow("PCX B&W") << "PCX"
                             << "b&w"
                             << "B&W";
    QTest::newRow("RAS exact") << "RAS"
                               << "256 Grays"
                               << "256 Grays";
}

void FormatPagesTest::storedColourFoundByPrefix() {
    QFETCH(QString, page);
    QFETCH(QString, stored);
    QFETCH(QString, selected);
    const PageInfo info = InfoFor(page);
    SheetFixture fixture;
    fixture.Store().WriteString("Set", info.key, stored.toStdString());
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    sheet.SetCurrentPage(info.tab);
    QCOMPARE(Selected(*fixture.Find<QComboBox>(info.tab, info.colourList)), selected);

    // OK writes the entry shown; with no entry shown the stored text stays as it was.
    sheet.OkButton()->click();
    // Stored "256" on BMP comes back as "256 Color", the full text of the entry. Stored "True
    // Color" on GIF selects nothing and is still "True Color" after OK.
    QCOMPARE(QString::fromStdString(fixture.Stored(info.key)),
             selected.isEmpty() ? stored : selected);
}

void FormatPagesTest::qualitySliderClampsAndWrites_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("position");

    // Both quality keys get the same four cases, eight rows in all. The key is part of the row
    // name, which keeps the names distinct between the two pages.
    for (const auto& [tabIndex, key] : {std::pair{tab::kJpeg, "JQu"}, {tab::kTiff, "TJQu"}}) {
        const QByteArray name(key);
        QTest::newRow(name + " 0") << tabIndex << QString(key) << 0 << 1;
        QTest::newRow(name + " 150") << tabIndex << QString(key) << 150 << 100;
        QTest::newRow(name + " 75") << tabIndex << QString(key) << 75 << 75;
        // Values outside 1 to 100 go to the nearest end, so -20 becomes 1 just as 0 does, and 150
        // becomes 100.
        QTest::newRow(name + " -20") << tabIndex << QString(key) << -20 << 1;
    }
}

void FormatPagesTest::qualitySliderClampsAndWrites() {
    QFETCH(int, tab);
    QFETCH(QString, key);
    QFETCH(int, stored);
    QFETCH(int, position);
    SheetFixture fixture;
    fixture.Store().WriteString("Set", key.toStdString(), std::to_string(stored));
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    sheet.SetCurrentPage(tab);
    // The local variable tab does not hide the namespace here: a name followed by :: is looked up
    // among namespaces and types, not variables.
    const int sliderId = tab == tab::kJpeg ? ids::kJpegQuality : ids::kTiffQuality;
    auto* slider = fixture.Find<QSlider>(tab, sliderId);
    QCOMPARE(slider->minimum(), 1);
    QCOMPARE(slider->maximum(), 100);
    QCOMPARE(slider->pageStep(), 10);
    QCOMPARE(slider->tickInterval(), 10);
    QCOMPARE(slider->tickPosition(), QSlider::TicksAbove);
    QCOMPARE(slider->value(), position);
    // The label opens with the stored number and not with the slider's position. With 150 stored
    // it reads 150 while the slider stands at 100.
    QCOMPARE(fixture.Find<QLabel>(tab, ids::kQualityValue)->text(), QString::number(stored));
    sheet.OkButton()->click();
    // OK writes the slider's position, so an out-of-range value is replaced by its clamped one:
    // 150 is written back as 100.
    QCOMPARE(fixture.Stored(key.toStdString()), std::to_string(position));
}

void FormatPagesTest::valueLabelFollowsEveryStep() {
    SheetFixture fixture;
    // Zero is stored because it clamps to 1, which makes the label and the slider disagree when
    // the page opens.
    fixture.Store().WriteString("Set", "JQu", "0");
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    sheet.SetCurrentPage(tab::kJpeg);
    auto* slider = fixture.Find<QSlider>(tab::kJpeg, ids::kJpegQuality);
    auto* value = fixture.Find<QLabel>(tab::kJpeg, ids::kQualityValue);
    QCOMPARE(value->text(), QStringLiteral("0"));

    // A step at the end of the range still shows where the slider is.
    QTest::keyClick(slider, Qt::Key_Left);
    // The slider already stands at 1, so this key does not change its value and no valueChanged is
    // sent. The label must still move from 0 to 1, so it cannot depend on that signal alone.
    QCOMPARE(value->text(), QStringLiteral("1"));
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(value->text(), QStringLiteral("2"));
    QTest::keyClick(slider, Qt::Key_PageUp);
    QCOMPARE(value->text(), QString::number(slider->value()));
    // From 2, a page step has to end 10 away, at 12. A step down would stop at 1, a distance of 1,
    // and fail.
    QCOMPARE(std::abs(slider->value() - 2), 10);
    slider->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(value->text(), QStringLiteral("100"));
}

// The last column decides whether the run also tests turning the slider off; the JPEG and TIFF
// pages have no such box and pass 0.
void FormatPagesTest::numberBoxBesideEverySlider_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("sliderId");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("lossless");  // the box that turns the slider off, or 0
    QTest::newRow("JPEG") << tab::kJpeg << ids::kJpegQuality << "JQu" << 0;
    QTest::newRow("TIFF") << tab::kTiff << ids::kTiffQuality << "TJQu" << 0;
    // The three lossy pages share the same slider and checkbox ids, so the tab index, 12 to 14, is
    // what tells them apart.
    QTest::newRow("WebP") << 12 << ids::kLossyQuality << "webpQu" << ids::kLossless;
    QTest::newRow("AVIF") << 13 << ids::kLossyQuality << "avifQu" << ids::kLossless;
    QTest::newRow("JPEG XL") << 14 << ids::kLossyQuality << "jxlQu" << ids::kLossless;
}

// Every quality slider has a number box tied to it both ways: typed values move the slider
// (beyond the range, to its nearest end), the slider's steps show in the box, the box is
// usable while the slider is and comes next to it by Tab; OK writes what the two agree on.
void FormatPagesTest::numberBoxBesideEverySlider() {
    QFETCH(int, tab);
    QFETCH(int, sliderId);
    QFETCH(QString, key);
    QFETCH(int, lossless);
    SheetFixture fixture;
    fixture.Store().WriteString("Set", key.toStdString(), "75");
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    sheet.SetCurrentPage(tab);
    // Delivers the events still waiting after the page change, so that visibility and geometry are
    // settled before they are checked.
    QApplication::processEvents();
    auto* slider = fixture.Find<QSlider>(tab, sliderId);
    QVERIFY(slider != nullptr);
    // The box is found by type and object name among the descendants of the slider's parent.
    // Exactly one must be there, so a page that created a second would fail here.
    const auto boxes = slider->parentWidget()->findChildren<ui::sheet::QualityNumberBox*>(
        ui::sheet::kQualityNumberName);
    QCOMPARE(boxes.size(), 1);
    ui::sheet::QualityNumberBox* box = boxes.front();
    QVERIFY(box->isVisible());
    QCOMPARE(box->value(), 75);
    QVERIFY(!box->accessibleName().isEmpty());
    // Beside the slider, inside the slider's frame, overlapping no other shown control.
    QVERIFY(slider->parentWidget()->rect().contains(box->geometry()));
    for (auto* frame : slider->parentWidget()->findChildren<QGroupBox*>()) {
        // The centre of the slider picks out the group box drawn around it; other group boxes on
        // the page are passed over.
        if (frame->geometry().contains(slider->geometry().center())) {
            QVERIFY2(frame->geometry().contains(box->geometry()),
                     qPrintable(QStringLiteral("the box leaves its frame")));
        }
    }
    for (QWidget* other : slider->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Group boxes are left out because the box is meant to lie inside one, and hidden controls
        // because they cover nothing on screen.
        if (other != box && other->isVisible() && !qobject_cast<QGroupBox*>(other)) {
            QVERIFY2(!other->geometry().intersects(box->geometry()),
                     qPrintable(other->metaObject()->className() + QString(" under the box")));
        }
    }
    // Reaching 80 from 75 by typing; the slider follows at once.
    box->setFocus();
    box->selectAll();
    // The keys arrive one at a time, so the box passes through "8" on the way to "80". The slider
    // is checked before the focus leaves the box.
    QTest::keyClicks(box, "80");
    QCOMPARE(slider->value(), 80);
    // A value beyond the range is taken as its nearest end when the box is left.
    struct Typed {
        const char* text;
        int value;
    };
    // The order matters: 42 comes last, and the checks on letters and on the page step below start
    // from it.
    for (const Typed& typed : {Typed{"250", 100}, Typed{"0", 1}, Typed{"42", 42}}) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed.text);
        // Tab moves the focus out of the box, and that is when 250 turns into 100 and 0 into 1, in
        // the displayed text too.
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->value(), typed.value);
        QCOMPARE(slider->value(), typed.value);
        QCOMPARE(box->text(), QString::number(typed.value));
    }
    // Letters are not taken.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "ab");
    QTest::keyClick(box, Qt::Key_Tab);
    // The old number survives, although it was fully selected when the letters were typed.
    QCOMPARE(box->value(), 42);
    // The slider's steps show in the box.
    QTest::keyClick(slider, Qt::Key_PageUp);
    QCOMPARE(box->value(), slider->value());
    // 42 plus the page step of 10. This is also the value expected in the profile at the end of
    // the test.
    QCOMPARE(slider->value(), 52);
    // Tab goes from the slider to its box.
    slider->setFocus(Qt::TabFocusReason);
    QTest::keyClick(slider, Qt::Key_Tab);
    // The focus may rest on the box itself or on a widget inside it; either counts as having
    // reached the box.
    QVERIFY(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));
    if (lossless != 0) {
        // Ticking the lossless box disables slider and number together, and clearing it brings the
        // number box back. The quality of 52 outlasts both changes.
        fixture.Find<QCheckBox>(tab, lossless)->setChecked(true);
        QVERIFY(!slider->isEnabled());
        QVERIFY(!box->isEnabled());
        fixture.Find<QCheckBox>(tab, lossless)->setChecked(false);
        QVERIFY(box->isEnabled());
    }
    sheet.OkButton()->click();
    QCOMPARE(fixture.Stored(key.toStdString()), std::string("52"));
}

// Rows give a compression's list index and the state it calls for: whether the colour list is
// usable, which colour is chosen and whether the quality controls are on.
void FormatPagesTest::compressionRuleTable_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("colourEnabled");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("qualityEnabled");

    QTest::newRow("Uncompressed") << 0 << true << "True Color" << false;
    QTest::newRow("LZW") << 1 << true << "True Color" << false;
    QTest::newRow("RLE") << 2 << true << "True Color" << false;
    // JPEG fixes the colour at True Color and is the one entry that turns the quality controls on.
    QTest::newRow("JPEG") << 3 << false << "True Color" << true;
    QTest::newRow("PACKBITS") << 4 << true << "True Color" << false;
    // Both fax compressions force B&W and lock the list, so no other colour can be combined with
    // them.
    QTest::newRow("CCITT FAX3") << 5 << false << "B&W" << false;
    QTest::newRow("CCITT FAX4") << 6 << false << "B&W" << false;
    // An index without an entry, here -1 and 9, is treated like Uncompressed, so callers may pass
    // a combo box's "nothing selected" straight in.
    QTest::newRow("none selected") << -1 << true << "True Color" << false;
    QTest::newRow("out of range") << 9 << true << "True Color" << false;
}

void FormatPagesTest::compressionRuleTable() {
    QFETCH(int, index);
    QFETCH(bool, colourEnabled);
    QFETCH(QString, colour);
    QFETCH(bool, qualityEnabled);
    const ui::sheet::CompressionLook look = ui::sheet::CompressionLookFor(index);
    QCOMPARE(look.colourListEnabled, colourEnabled);
    // Made from pointer and length, so the comparison does not rely on the text ending in a zero
    // byte.
    QCOMPARE(QString::fromUtf8(look.colour.data(), qsizetype(look.colour.size())), colour);
    QCOMPARE(look.qualityEnabled, qualityEnabled);
}

void FormatPagesTest::compressionChangeResetsColour_data() {
    // Uses the rule's own rows, so the page is held to the same table as the function and the two
    // cannot drift apart.
    compressionRuleTable_data();
}

void FormatPagesTest::compressionChangeResetsColour() {
    QFETCH(int, index);
    QFETCH(bool, colourEnabled);
    QFETCH(QString, colour);
    QFETCH(bool, qualityEnabled);
    if (index < 0 || index > 6) {
        return;  // the list offers no such entry to pick
    }
    SheetFixture fixture;
    // Start from LZW with "256 Grays" (or JPEG when LZW is the entry under test).
    fixture.Store().WriteString("Set", "compress", index == 1 ? "3" : "1");
    fixture.Store().WriteString("Set", "tifc", "256 Grays");
    fixture.Store().WriteString("Set", "TJQu", "40");
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    sheet.SetCurrentPage(tab::kTiff);
    auto* compression = fixture.Find<QComboBox>(tab::kTiff, ids::kTiffCompression);
    auto* colours = fixture.Find<QComboBox>(tab::kTiff, ids::kTiffColour);
    auto* slider = fixture.Find<QSlider>(tab::kTiff, ids::kTiffQuality);

    // Picking an entry replaces the stored "256 Grays" by the rule's colour, True Color or B&W,
    // even where the colour list stays enabled.
    compression->setCurrentIndex(index);
    QCOMPARE(colours->isEnabled(), colourEnabled);
    QCOMPARE(Selected(*colours), colour);
    for (int id : {ids::kTiffQuality, ids::kQualityValue, ids::kTiffQualityLabel}) {
        // The slider, its value label and its caption are switched as a group.
        QCOMPARE(fixture.Find<QWidget>(tab::kTiff, id)->isEnabled(), qualityEnabled);
    }
    // Changing the compression leaves the quality at 40, also where the slider has been turned
    // off, and OK writes it back unchanged.
    QCOMPARE(slider->value(), 40);

    sheet.OkButton()->click();
    QCOMPARE(QString::fromStdString(fixture.Stored("tifc")), colour);
    QCOMPARE(fixture.Stored("compress"), std::to_string(index));
    QCOMPARE(fixture.Stored("TJQu"), std::string("40"));
}

void FormatPagesTest::tiffOpensWithStoredChoices() {
    SheetFixture fixture;
    fixture.Store().WriteString("Set", "tifc", "16 Grays");
    fixture.Store().WriteString("Set", "compress", "1");
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    sheet.SetCurrentPage(tab::kTiff);
    // The stored colour replaces the one the compression rule chose.
    QCOMPARE(Selected(*fixture.Find<QComboBox>(tab::kTiff, ids::kTiffColour)),
             QStringLiteral("16 Grays"));
    QCOMPARE(Selected(*fixture.Find<QComboBox>(tab::kTiff, ids::kTiffCompression)),
             QStringLiteral("LZW"));

    // The default compression is JPEG: colour list off, quality controls on.
    SheetFixture defaults;
    defaults.Open().SetCurrentPage(tab::kTiff);
    QVERIFY(!defaults.Find<QComboBox>(tab::kTiff, ids::kTiffColour)->isEnabled());
    QCOMPARE(Selected(*defaults.Find<QComboBox>(tab::kTiff, ids::kTiffCompression)),
             QStringLiteral("JPEG"));
    for (int id : {ids::kTiffQuality, ids::kQualityValue, ids::kTiffQualityLabel}) {
        QVERIFY(defaults.Find<QWidget>(tab::kTiff, id)->isEnabled());
    }
}

void FormatPagesTest::tiffUnknownCompressionSelectsNothing() {
    SheetFixture fixture;
    fixture.Store().WriteString("Set", "compress", "9");
    fixture.Store().WriteString("Set", "tifc", "256 Color");
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    sheet.SetCurrentPage(tab::kTiff);
    auto* colours = fixture.Find<QComboBox>(tab::kTiff, ids::kTiffColour);
    // The list has seven entries, 0 to 6, so a stored 9 leaves it without a selection. The stored
    // 256 Color is shown all the same.
    QCOMPARE(fixture.Find<QComboBox>(tab::kTiff, ids::kTiffCompression)->currentIndex(), -1);
    QVERIFY(colours->isEnabled());
    QCOMPARE(Selected(*colours), QStringLiteral("256 Color"));
    QVERIFY(!fixture.Find<QSlider>(tab::kTiff, ids::kTiffQuality)->isEnabled());
    sheet.OkButton()->click();
    // The list's index is written as it stands, so the unknown 9 is replaced by -1.
    QCOMPARE(fixture.Stored("compress"), std::string("-1"));
}

void FormatPagesTest::tiffWritesEveryKey() {
    SheetFixture fixture;
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    sheet.SetCurrentPage(tab::kTiff);
    // Index 5 is CCITT FAX3. Its rule sets the colour to B&W, which is why tifc is expected to
    // hold a colour that the test did not pick.
    fixture.Find<QComboBox>(tab::kTiff, ids::kTiffCompression)->setCurrentIndex(5);
    fixture.Find<QCheckBox>(tab::kTiff, ids::kTiffMerge)->setChecked(true);
    // Moves away from the TIFF page before OK, to check that a visited page is written even when
    // it is not the one in front.
    sheet.SetCurrentPage(tab::kCommon);
    sheet.OkButton()->click();
    QCOMPARE(fixture.Stored("tifc"), std::string("B&W"));
    QCOMPARE(fixture.Stored("compress"), std::string("5"));
    QCOMPARE(fixture.Stored("multpage"), std::string("1"));
    // Nothing was stored for the quality and its slider is off under fax compression, yet the key
    // is written with 75.
    QCOMPARE(fixture.Stored("TJQu"), std::string("75"));
}

// The row is on the pages that offer B&W, on while B&W is chosen (TIFF's fax compressions choose
// it); a page left alone does not undo what another page changed.
void FormatPagesTest::blackWhiteRowFollowsTheColourAndWritesWhatChanged() {
    // None of these three pages lists B&W, so the threshold control must be missing altogether,
    // not merely disabled.
    for (int tab : {tab::kJp2, tab::kJpeg, tab::kTga}) {
        SheetFixture fixture;
        fixture.Open().SetCurrentPage(tab);
        QVERIFY(fixture.Sheet().Page(tab)->Controls().Control(ids::kThreshold) == nullptr);
    }

    SheetFixture fixture;
    fixture.Store().WriteString("Set", "pngc", "True Color");
    fixture.Store().WriteString("Set", "Threshold", "auto");
    fixture.Store().WriteString("Set", "compress", "3");  // TIFF: LZW
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    sheet.SetCurrentPage(tab::kBmp);  // opened, left alone
    sheet.SetCurrentPage(tab::kTiff);
    auto* tiffDither = fixture.Find<QComboBox>(tab::kTiff, ids::kDither);
    QVERIFY(!tiffDither->isEnabled());
    // The fax rule selects B&W in the colour list, and that change in turn enables the dither
    // list: one choice reaches it through another.
    fixture.Find<QComboBox>(tab::kTiff, ids::kTiffCompression)->setCurrentIndex(6);  // fax 4
    QVERIFY(tiffDither->isEnabled());
    sheet.SetCurrentPage(tab::kPng);
    auto* colours = fixture.Find<QComboBox>(tab::kPng, ids::kPngColour);
    auto* threshold = fixture.Find<QComboBox>(tab::kPng, ids::kThreshold);
    auto* dither = fixture.Find<QComboBox>(tab::kPng, ids::kDither);
    QCOMPARE(threshold->currentText(), QStringLiteral("auto"));
    QCOMPARE(dither->currentText(), QStringLiteral("None"));
    QVERIFY(!threshold->isEnabled());
    colours->setCurrentIndex(colours->count() - 1);  // B&W, the last entry
    QVERIFY(threshold->isEnabled());
    threshold->setEditText(QStringLiteral("140"));
    // Entry 2 is written as the word "ordered", not as its index.
    dither->setCurrentIndex(2);
    sheet.OkButton()->click();
    // The BMP and TIFF pages were opened while the key still said "auto". Had either written its
    // own view back, 140 could have been lost.
    QCOMPARE(fixture.Stored("Threshold"), std::string("140"));
    QCOMPARE(fixture.Stored("Dither"), std::string("ordered"));

    // Text that is no threshold is not written; "nearest" is written as no threshold.
    for (const auto& [typed, stored] : {std::pair{"300", "140"}, std::pair{"nearest", ""}}) {
        SheetFixture again;
        // Starting from 140 separates the two outcomes: the refused "300" leaves 140 in place,
        // while "nearest" replaces it with an empty value.
        again.Store().WriteString("Set", "Threshold", "140");
        again.Open().SetCurrentPage(tab::kGif);
        again.Find<QComboBox>(tab::kGif, ids::kThreshold)->setEditText(QString::fromLatin1(typed));
        again.Sheet().OkButton()->click();
        QCOMPARE(again.Stored("Threshold"), std::string(stored));
    }
}

// The PDF images page shows the JPEG page's quality and writes it only when its own slider
// moved: left alone, it never undoes a change made on the JPEG page, and the other way round.
void FormatPagesTest::pdfImagesShareTheJpegQualityWithoutUndoingIt() {
    // The first run moves the JPEG page's slider to 55, the second the PDF page's to 35. Both
    // pages read the same JQu key, which starts at 70.
    for (const bool movedOnPdfPage : {false, true}) {
        SheetFixture fixture;
        fixture.Store().WriteString("Set", "JQu", "70");
        ui::sheet::CMyPropSheet& sheet = fixture.Open();
        sheet.SetCurrentPage(tab::kPdfImage);
        auto* pdfSlider = fixture.Find<QSlider>(tab::kPdfImage, ids::kJpegQuality);
        QCOMPARE(pdfSlider->value(), 70);
        auto* colours = fixture.Find<QComboBox>(tab::kPdfImage, ids::kPdfImageColour);
        auto* threshold = fixture.Find<QComboBox>(tab::kPdfImage, ids::kThreshold);
        QVERIFY(!threshold->isEnabled());
        // This changes the PDF page without touching its slider. Its colour must be saved while
        // its quality, in the first run, must not be.
        colours->setCurrentIndex(colours->count() - 1);  // B&W
        QVERIFY(threshold->isEnabled());
        if (movedOnPdfPage) {
            pdfSlider->setValue(35);
        } else {
            sheet.SetCurrentPage(tab::kJpeg);
            fixture.Find<QSlider>(tab::kJpeg, ids::kJpegQuality)->setValue(55);
        }
        sheet.OkButton()->click();
        // In the first run the PDF page still shows 70 when OK is clicked; writing that would undo
        // the 55.
        QCOMPARE(fixture.Stored("JQu"), std::string(movedOnPdfPage ? "35" : "55"));
        QCOMPARE(fixture.Stored("pdfic"), std::string("B&W"));
    }
}

// Supplies main() with the QApplication the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(FormatPagesTest)
#include "FormatPagesTest.moc"
