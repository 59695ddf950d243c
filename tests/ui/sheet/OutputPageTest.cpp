/*
 * Checks the sheet's output page: page range, name template, what to do with existing files, text,
 * background and metadata. Tests fill the profile, open the sheet, show the page, type or click,
 * and then compare the stored keys, in places also reading them back through ReadSettings. Typing
 * updates the example and the notes at once, while the profile changes on OK, and a refused value
 * stops OK altogether. A test that opens the sheet again looks its controls up afresh, because the
 * pointers belong to the sheet that was open before.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include "common/OutputFormats.h"

#include "resources/templates/SheetPageTemplates.h"
#include "tests/ui/sheet/SheetFixture.h"

namespace ids = resources::templates::output_page;

// The slots with a _data partner run once per row of its table. The others take a fixture through
// one or more open, change and OK rounds, where a later round starts from what the earlier one
// stored.
class OutputPageTest : public QObject {
    Q_OBJECT

private slots:
    void showsAndWritesTheThreeKeys();
    void untouchedPageKeepsTheStoredValues();
    void exampleFollowsWhatIsTyped_data();
    void exampleFollowsWhatIsTyped();
    void refusedValueKeepsTheSheetOpen_data();
    void refusedValueKeepsTheSheetOpen();
    void altLettersReachTheFields();
    void textChoiceIsKeptInTheProfile();
    void backgroundChoiceFollowsTheFormat();
    void metadataChoiceIsKeptInTheProfile();
};

namespace {

// Borrowed pointers to the widgets most tests here use; nothing in this struct owns or deletes
// them.
struct OutputControls {
    QLineEdit* pages;
    QLineEdit* name;
    QComboBox* policy;
    QLabel* example;
    QLabel* pagesNote;
    QLabel* nameNote;
};

// The sheet must already be open, since this works on the fixture's current one. Showing the tab
// also makes it a visited page, which affects what OK writes.
OutputControls ShowOutputPage(SheetFixture& fixture) {
    fixture.Sheet().SetCurrentPage(tab::kOutput);
    // The values fill the struct by position, so their order has to follow that of its members.
    // The two notes are both QLabel pointers and would swap without a compile error.
    return {fixture.Find<QLineEdit>(tab::kOutput, ids::kPages),
            fixture.Find<QLineEdit>(tab::kOutput, ids::kNameTemplate),
            fixture.Find<QComboBox>(tab::kOutput, ids::kIfExists),
            fixture.Find<QLabel>(tab::kOutput, ids::kNameExample),
            fixture.Find<QLabel>(tab::kOutput, ids::kPagesNote),
            fixture.Find<QLabel>(tab::kOutput, ids::kNameNote)};
}

// Replaces a field's text the way typing does, one key at a time.
void Retype(QLineEdit* field, const QString& text) {
    // The old text is deleted with a key of its own, so that an empty new text still clears the
    // field. Real key events also make the line edit send textEdited, which setText does not.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

}  // namespace

void OutputPageTest::showsAndWritesTheThreeKeys() {
    SheetFixture fixture;
    fixture.Store().WriteString("Set", "Pages", "2-3");
    fixture.Store().WriteString("Set", "NameTemplate", "{name}-p{page}");
    fixture.Store().WriteString("Set", "IfExists", "keep");
    fixture.Open();
    OutputControls page = ShowOutputPage(fixture);
    QCOMPARE(page.pages->text(), QStringLiteral("2-3"));
    QCOMPARE(page.name->text(), QStringLiteral("{name}-p{page}"));
    // The profile holds the lower-case word and the list shows it capitalised; the way back is
    // checked below, where Rename is stored as "rename".
    QCOMPARE(page.policy->currentText(), QStringLiteral("Keep"));
    QCOMPARE(page.policy->count(), 3);

    // An open-ended range followed by a lower page is accepted and stored exactly as typed,
    // neither sorted nor reformatted.
    Retype(page.pages, QStringLiteral("5-, 1"));
    Retype(page.name, QStringLiteral("{folder}/{name}_{page:02}"));
    page.policy->setCurrentIndex(page.policy->findText(QStringLiteral("Rename")));
    fixture.Sheet().OkButton()->click();

    QCOMPARE(fixture.Sheet().result(), int(QDialog::Accepted));
    QCOMPARE(fixture.Stored("Pages"), std::string("5-, 1"));
    QCOMPARE(fixture.Stored("NameTemplate"), std::string("{folder}/{name}_{page:02}"));
    QCOMPARE(fixture.Stored("IfExists"), std::string("rename"));
    // Read back as the command line and the job read them.
    const settings::ConvertSettings read = settings::ReadSettings(fixture.Store());
    QCOMPARE(read.ifExists, settings::IfExists::Rename);
    QCOMPARE(read.nameTemplate, std::string("{folder}/{name}_{page:02}"));

    // Emptied fields go back to every page and the usual names.
    fixture.Open();
    // The struct is filled again for the newly opened sheet; the earlier pointers belong to the
    // previous one.
    page = ShowOutputPage(fixture);
    Retype(page.pages, QString());
    Retype(page.name, QString());
    page.policy->setCurrentIndex(0);
    fixture.Sheet().OkButton()->click();
    // Emptied fields are stored as empty values and the keys stay in the profile, and the first
    // policy entry is written as "replace".
    QCOMPARE(fixture.Stored("Pages"), std::string(""));
    QCOMPARE(fixture.Stored("NameTemplate"), std::string(""));
    QCOMPARE(fixture.Stored("IfExists"), std::string("replace"));
}

void OutputPageTest::untouchedPageKeepsTheStoredValues() {
    // Visited without a change, the page writes back what it was given; never visited, nothing.
    SheetFixture fixture;
    // The blanks around the 7 show whether the page wrote the key: it comes back as "7" once the
    // page has been visited.
    fixture.Store().WriteString("Set", "Pages", " 7 ");
    fixture.Store().WriteString("Set", "IfExists", "rename");
    fixture.Open().OkButton()->click();
    // "<absent>" is what the fixture reports for a key that is not in the profile, as opposed to
    // an empty value. OK without showing the page must not create the key.
    QCOMPARE(fixture.Stored("NameTemplate"), std::string("<absent>"));

    fixture.Open();
    ShowOutputPage(fixture);
    fixture.Sheet().OkButton()->click();
    QCOMPARE(fixture.Stored("Pages"), std::string("7"));
    // Showing the page is enough for OK to write all three keys, so the template now exists as an
    // empty value.
    QCOMPARE(fixture.Stored("NameTemplate"), std::string(""));
    QCOMPARE(fixture.Stored("IfExists"), std::string("rename"));
}

// Columns give the sample document's name and folder, the two typed fields and the full example
// line expected from them.
void OutputPageTest::exampleFollowsWhatIsTyped_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("example");

    QTest::newRow("usual names") << "Field Report"
                                 << ""
                                 << ""
                                 << ""
                                 << "Gives: Field Report_001, Field Report_002, ... (Field Report "
                                    "for a document of one page)";
    // With a range typed, the example starts at its first page, 4, and drops the remark about a
    // document of one page.
    QTest::newRow("usual names of a range") << "Field Report"
                                            << ""
                                            << "4-"
                                            << ""
                                            << "Gives: Field Report_004, Field Report_005, ...";
    QTest::newRow("name and page") << "Field Report"
                                   << ""
                                   << "2-3"
                                   << "{name}-p{page}"
                                   << "Gives: Field Report-p2, Field Report-p3, ...";
    // The ranges are merged and put in order before the example is made: 3-5 and 1-4 together
    // cover 1 to 5, so pages 1 and 2 are shown. The 04 pads to four digits.
    QTest::newRow("padding, overlapping ranges") << "Q3"
                                                 << ""
                                                 << "3-5,1-4"
                                                 << "{name}_{page:04}"
                                                 << "Gives: Q3_0001, Q3_0002, ...";
    // A single chosen page gives one name without the dots, and the template may then do without
    // {page}.
    QTest::newRow("one page chosen") << "Q3"
                                     << ""
                                     << "6"
                                     << "{name} cover"
                                     << "Gives: Q3 cover";
    // The example has no real page count to use, so {pages} appears as N.
    QTest::newRow("page count not known") << "Q3"
                                          << ""
                                          << ""
                                          << "{page} of {pages}"
                                          << "Gives: 1 of N, 2 of N, ...";
    // The folder already ends in a slash and the template adds one, yet the result has a single
    // slash between 03 and Q3.
    QTest::newRow("sub-folders") << "Q3"
                                 << "2024/03/"
                                 << "1,9"
                                 << "{folder}/{name}/{page}"
                                 << "Gives: 2024/03/Q3/1, 2024/03/Q3/9, ...";
    QTest::newRow("no document selected") << ""
                                          << ""
                                          << ""
                                          << "{name}.{page:02}"
                                          << "Gives: Report.01, Report.02, ...";
}

void OutputPageTest::exampleFollowsWhatIsTyped() {
    QFETCH(QString, document);
    QFETCH(QString, folder);
    QFETCH(QString, pages);
    QFETCH(QString, name);
    QFETCH(QString, example);
    SheetFixture fixture;
    ui::sheet::SampleDocument sample;
    // An empty document name leaves the sample as it was constructed, and its own name, Report,
    // then appears in the example.
    if (!document.isEmpty()) {
        sample.name = document;
        sample.folder = folder;
    }
    fixture.Open(sample);
    const OutputControls page = ShowOutputPage(fixture);
    // Before anything is typed the example already shows the usual names for this sample, so the
    // text does not wait for a first edit.
    QCOMPARE(page.example->text(),
             QStringLiteral("Gives: %1_001, %1_002, ... (%1 for a document of one page)")
                 .arg(sample.name));
    Retype(page.pages, pages);
    Retype(page.name, name);
    QCOMPARE(page.example->text(), example);
    // An empty style sheet means that the field is not marked as refused; none of these rows may
    // mark either field.
    QVERIFY(page.pages->styleSheet().isEmpty());
    QVERIFY(page.name->styleSheet().isEmpty());
}

// Each row breaks one field. The reason is a fragment that the note must contain, so the wording
// around it can change without breaking the test.
void OutputPageTest::refusedValueKeepsTheSheetOpen_data() {
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pagesRefused");
    QTest::addColumn<QString>("reason");  // part of the note beside the refused field
    QTest::addColumn<QString>("mended");  // the same field put right

    QTest::newRow("backwards range") << "3-1"
                                     << "" << true << "3-1"
                                     << "1-3";
    QTest::newRow("not a number") << "x"
                                  << "" << true << "x"
                                  << "2";
    QTest::newRow("page 0") << "0-2"
                            << "" << true << "0"
                            << "1-2";
    // A template may go down into sub-folders but not up out of the output folder; replacing ".."
    // with "up" is enough to mend it.
    QTest::newRow("leaves the folder") << ""
                                       << "../{name}_{page}" << false << ".."
                                       << "up/{name}_{page}";
    QTest::newRow("absolute") << ""
                              << "/tmp/{name}_{page}" << false << "absolute"
                              << "tmp/{name}_{page}";
    QTest::newRow("unknown field") << ""
                                   << "{title}_{page}" << false << "{title}"
                                   << "{name}_{page}";
    // Pages 1 to 3 would all get the same file name. Whether {page} is needed depends on the pages
    // field, though the blame falls on the name template.
    QTest::newRow("same name for every page") << "1-3"
                                              << "{name}" << false << "{page}"
                                              << "{name}_{page}";
    QTest::newRow("ends in a folder") << ""
                                      << "{name}/" << false << "'/'"
                                      << "{name}/{page}";
}

void OutputPageTest::refusedValueKeepsTheSheetOpen() {
    QFETCH(QString, pages);
    QFETCH(QString, name);
    QFETCH(bool, pagesRefused);
    QFETCH(QString, reason);
    QFETCH(QString, mended);
    SheetFixture fixture;
    fixture.Open();
    OutputControls page = ShowOutputPage(fixture);
    Retype(page.pages, pages);
    Retype(page.name, name);
    // Sorts the controls by role, so the checks below read the same whichever of the two fields
    // the row breaks.
    QLineEdit* refused = pagesRefused ? page.pages : page.name;
    QLineEdit* other = pagesRefused ? page.name : page.pages;
    QLabel* note = pagesRefused ? page.pagesNote : page.nameNote;
    QVERIFY(!refused->styleSheet().isEmpty());
    QVERIFY(other->styleSheet().isEmpty());
    QVERIFY2(note->text().contains(reason), qPrintable(note->text()));
    // The example is cleared while a value is refused, so no name is shown that the job would not
    // produce.
    QVERIFY(page.example->text().isEmpty());

    // OK from another page brings the refused field back into view and writes nothing.
    fixture.Sheet().SetCurrentPage(tab::kJpeg);
    fixture.Sheet().OkButton()->click();
    QVERIFY(fixture.Sheet().isVisible());
    QCOMPARE(fixture.Sheet().Tabs()->currentIndex(), tab::kOutput);
    // This fixture stored nothing beforehand, so a missing profile file proves that no page was
    // written, not even the JPEG page that was shown in between.
    QVERIFY(!fixture.ProfileExists());

    Retype(refused, mended);
    // The mark goes and the example returns while typing, before OK is clicked again.
    QVERIFY(refused->styleSheet().isEmpty());
    QVERIFY(!page.example->text().isEmpty());
    fixture.Sheet().OkButton()->click();
    QCOMPARE(fixture.Sheet().result(), int(QDialog::Accepted));
    QCOMPARE(fixture.Stored(pagesRefused ? "Pages" : "NameTemplate"), mended.toStdString());
}

void OutputPageTest::altLettersReachTheFields() {
    SheetFixture fixture;
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    // A widget reports hasFocus() only in the active window, so the keys wait until the sheet is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    const OutputControls page = ShowOutputPage(fixture);
    const struct {
        Qt::Key key;
        QWidget* field;
        const char* name;
    } cases[] = {{Qt::Key_N, page.name, "Name template"},
                 {Qt::Key_P, page.pages, "Pages"},
                 {Qt::Key_I, page.policy, "If a file exists"},
                 {Qt::Key_D, fixture.Find<QComboBox>(tab::kOutput, ids::kBackground),
                  "Draw pages on"}};
    for (const auto& each : cases) {
        // The accessible name is checked along with the shortcut, since both tell a user which
        // field is meant.
        QCOMPARE(each.field->accessibleName(), QString::fromLatin1(each.name));
        // The key is sent to the sheet and not to the field, so the focus can arrive there only
        // through the Alt letter.
        QTest::keyClick(&sheet, each.key, Qt::AltModifier);
        QVERIFY2(each.field->hasFocus(), each.name);
    }
}

void OutputPageTest::textChoiceIsKeptInTheProfile() {
    SheetFixture fixture;
    // Out of order, with a blank and in capitals, to show that the list is read without regard to
    // any of these.
    fixture.Store().WriteString("Set", "Text", "json, TXT");
    fixture.Open();
    ShowOutputPage(fixture);
    auto* plain = fixture.Find<QCheckBox>(tab::kOutput, ids::kTextPlain);
    auto* hocr = fixture.Find<QCheckBox>(tab::kOutput, ids::kTextHocr);
    auto* json = fixture.Find<QCheckBox>(tab::kOutput, ids::kTextJson);
    QVERIFY(plain->isChecked());
    QVERIFY(!hocr->isChecked());
    QVERIFY(json->isChecked());

    // Clicked as a person clicks them.
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(4, plain->height() / 2));
    QTest::mouseClick(hocr, Qt::LeftButton, {}, QPoint(4, hocr->height() / 2));
    fixture.Sheet().OkButton()->click();
    // Plain was switched off and hocr on, while json was left alone. The words are joined without
    // a blank, whatever the spacing of the stored list.
    QCOMPARE(fixture.Stored("Text"), std::string("hocr,json"));
    QCOMPARE(settings::ReadSettings(fixture.Store()).text, std::string("hocr,json"));

    // A list the job cannot read shows nothing ticked; confirmed, it is written afresh.
    fixture.Store().WriteString("Set", "Text", "pdf");
    fixture.Open();
    ShowOutputPage(fixture);
    QVERIFY(!fixture.Find<QCheckBox>(tab::kOutput, ids::kTextPlain)->isChecked());
    fixture.Sheet().OkButton()->click();
    QCOMPARE(fixture.Stored("Text"), std::string(""));
}


void OutputPageTest::backgroundChoiceFollowsTheFormat() {
    namespace formats = common::formats;
    SheetFixture fixture;
    fixture.Store().WriteString("Set", "Background", "#3366cc");
    // A format without alpha: Transparent is there but cannot be chosen, and says why.
    fixture.Open({}, formats::TypeOf(formats::Format::Jpg));
    fixture.Sheet().SetCurrentPage(tab::kOutput);
    auto* list = fixture.Find<QComboBox>(tab::kOutput, ids::kBackground);
    auto* colour = fixture.Find<QLineEdit>(tab::kOutput, ids::kBackgroundColour);
    auto* note = fixture.Find<QLabel>(tab::kOutput, ids::kBackgroundNote);
    QCOMPARE(list->currentText(), QStringLiteral("Colour"));
    QCOMPARE(colour->text(), QStringLiteral("#3366cc"));
    QVERIFY(colour->isEnabled());
    // Single entries are enabled and given tool tips through their model items, so the test needs
    // the item model behind the list. Entry 0 is White, 1 Transparent and 2 Colour.
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    QVERIFY(model != nullptr);
    QVERIFY(!model->item(1)->isEnabled());
    QVERIFY2(model->item(1)->toolTip().contains(QStringLiteral("jpg files carry no transparency")),
             qPrintable(model->item(1)->toolTip()));
    QVERIFY(note->text().contains(QStringLiteral("jpg files carry no transparency")));
    QVERIFY(list->toolTip().contains(QStringLiteral("jpg files")));
    // White turns the colour box off; the key is written as the word.
    list->setCurrentIndex(0);
    QVERIFY(!colour->isEnabled());
    fixture.Sheet().OkButton()->click();
    QCOMPARE(fixture.Stored("Background"), std::string("white"));

    // A format with alpha offers it, and it is kept.
    fixture.Open({}, formats::TypeOf(formats::Format::Png));
    fixture.Sheet().SetCurrentPage(tab::kOutput);
    // The list and its model are fetched again because the sheet was opened anew for another
    // format.
    list = fixture.Find<QComboBox>(tab::kOutput, ids::kBackground);
    model = qobject_cast<QStandardItemModel*>(list->model());
    QVERIFY(model->item(1)->isEnabled());
    list->setCurrentIndex(1);
    fixture.Sheet().OkButton()->click();
    QCOMPARE(fixture.Stored("Background"), std::string("transparent"));
    QCOMPARE(settings::ReadSettings(fixture.Store()).background,
             settings::kTransparentBackground);

    // An unfinished colour keeps the sheet open with the box shown refused; finished, it is kept.
    fixture.Open({}, formats::TypeOf(formats::Format::Png));
    fixture.Sheet().SetCurrentPage(tab::kOutput);
    list = fixture.Find<QComboBox>(tab::kOutput, ids::kBackground);
    colour = fixture.Find<QLineEdit>(tab::kOutput, ids::kBackgroundColour);
    QCOMPARE(list->currentText(), QStringLiteral("Transparent"));
    // Choosing Colour also enables the button for picking one.
    list->setCurrentIndex(2);
    QVERIFY(fixture.Find<QPushButton>(tab::kOutput, ids::kBackgroundPick)->isEnabled());
    // Four digits are an unfinished colour, so OK is refused and the "transparent" stored in the
    // round before must still be there afterwards.
    Retype(colour, QStringLiteral("#12ab"));
    fixture.Sheet().OkButton()->click();
    QVERIFY(fixture.Sheet().result() != int(QDialog::Accepted));
    QVERIFY(!colour->styleSheet().isEmpty());
    QCOMPARE(fixture.Stored("Background"), std::string("transparent"));
    Retype(colour, QStringLiteral("#12abcdef"));  // the box takes six digits at most
    // Of the eight digits typed, the last two are dropped, which leaves the # and six digits.
    QCOMPARE(colour->text(), QStringLiteral("#12abcd"));
    fixture.Sheet().OkButton()->click();
    QCOMPARE(fixture.Sheet().result(), int(QDialog::Accepted));
    QCOMPARE(fixture.Stored("Background"), std::string("#12abcd"));
    // The six digits are read as one hexadecimal number, first digit highest, so "#12abcd" becomes
    // 0x12ABCD.
    QCOMPARE(settings::ReadSettings(fixture.Store()).background, 0x12ABCD);
}

void OutputPageTest::metadataChoiceIsKeptInTheProfile() {
    SheetFixture fixture;
    fixture.Store().WriteString("Set", "Metadata", "full");
    ui::sheet::CMyPropSheet& sheet = fixture.Open();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    ShowOutputPage(fixture);
    auto* metadata = fixture.Find<QComboBox>(tab::kOutput, ids::kMetadata);
    auto* note = fixture.Find<QLabel>(tab::kOutput, ids::kMetadataNote);
    QCOMPARE(metadata->count(), 2);
    QCOMPARE(metadata->currentText(), QStringLiteral("Full"));
    // The note changes with the choice: it mentions sRGB for Full and resolution for Basic.
    QVERIFY2(note->text().contains(QStringLiteral("sRGB")), qPrintable(note->text()));

    // Reached by its Alt letter and changed by the keyboard, as a person does.
    QTest::keyClick(&sheet, Qt::Key_M, Qt::AltModifier);
    QVERIFY(metadata->hasFocus());
    // Basic stands above Full in the list, so one step up from Full selects it.
    QTest::keyClick(metadata, Qt::Key_Up);
    QCOMPARE(metadata->currentText(), QStringLiteral("Basic"));
    QVERIFY2(note->text().contains(QStringLiteral("resolution")), qPrintable(note->text()));
    fixture.Sheet().OkButton()->click();
    QCOMPARE(fixture.Stored("Metadata"), std::string("basic"));
    // The profile holds a word, while the settings hold a number: 0 for basic and 1 for full.
    QCOMPARE(settings::ReadSettings(fixture.Store()).metadata, 0);

    // An unknown word shows Basic; choosing Full writes it.
    fixture.Store().WriteString("Set", "Metadata", "everything");
    fixture.Open();
    ShowOutputPage(fixture);
    metadata = fixture.Find<QComboBox>(tab::kOutput, ids::kMetadata);
    // The fallback to Basic must come from the unknown word itself, because the value stored just
    // before was overwritten with it.
    QCOMPARE(metadata->currentText(), QStringLiteral("Basic"));
    metadata->setCurrentIndex(1);
    fixture.Sheet().OkButton()->click();
    QCOMPARE(settings::ReadSettings(fixture.Store()).metadata, 1);
}

QTEST_MAIN(OutputPageTest)
#include "OutputPageTest.moc"
