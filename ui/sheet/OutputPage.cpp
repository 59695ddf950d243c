/*
 * Edits the output settings of a profile and checks them while they are typed. The members stand
 * between the record and the controls: OnInitDialog fills them from the record and shows them, and
 * Review takes them back from the controls at each change it is connected to. Review leaves the
 * first refused field in refused_, which RefusedField reports to the sheet before any page writes.
 * OnOK then turns the members into profile values. The background is the exception: its helper
 * object holds the choice and is asked for it directly.
 */
#include "ui/sheet/OutputPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <vector>

#include "job/NameTemplate.h"
#include "job/PageRanges.h"
#include "job/TextOutputs.h"
#include "resources/templates/SheetPageTemplates.h"
#include "settings/ProfileKeys.h"
#include "settings/ProfileSettings.h"
#include "ui/sheet/BackgroundChoice.h"

namespace ui::sheet {
namespace {

namespace ids = resources::templates::output_page;

constexpr const char* kPagesHint = "Empty: every page. Counted from 1: 2, 1-3, 5-, 1,4-6";
constexpr const char* kNameHint =
    "Empty: the usual names. Fields: {name} {page} {page:03} {pages} {folder}; '/' makes "
    "folders";
constexpr const char* kRefusedStyle = "QLineEdit { background: #ffd8d8; color: #800000; }";

// The combo box entries in the order of settings::IfExists.
constexpr settings::IfExists kPolicies[] = {settings::IfExists::Replace, settings::IfExists::Keep,
                                            settings::IfExists::Rename};
// Indexed by policy_, as kPolicies is, so both arrays and the combo box entries must keep the same
// order and length.
constexpr const char* kPolicyNotes[] = {"Overwrite it", "Leave it as it is",
                                        "Add \" (2)\" to the new name"};

// What each metadata choice writes, under the list.
constexpr const char* kMetadataNotes[] = {
    "The resolution, in every format that has a place for it",
    "Also the sRGB profile, the document, its page and the program"};

int PolicyIndex(settings::IfExists policy) {
    for (int i = 0; i < 3; ++i) {
        if (kPolicies[i] == policy) {
            return i;
        }
    }
    // A policy that is not in the table shows as the first entry, Replace.
    return 0;
}

// What follows "is refused: " or "cannot be read: " in a reason from the job, which names the
// field's text in front; the whole reason when it has neither.
QString ShortReason(const std::string& why) {
    const QString text = QString::fromStdString(why);
    for (const QString& marker :
         {QStringLiteral("is refused: "), QStringLiteral("cannot be read: ")}) {
        // The marker itself is skipped: "x is refused: too long" gives "too long". A marker at
        // position 0 counts too, since only -1 means not found.
        if (const qsizetype at = text.indexOf(marker); at >= 0) {
            return text.mid(at + marker.size());
        }
    }
    return text;
}

void ShowNote(QLabel& note, const QString& text, bool refused) {
    note.setText(text);
    note.setWordWrap(true);
    // The empty style sheet matters: it takes away the red left by an earlier refusal.
    note.setStyleSheet(refused ? QStringLiteral("color: #b00000;") : QString());
}

}  // namespace

COutp::COutp(QWidget* parent) : CSettingsPage(resources::templates::OutputPageTemplate(), parent) {}

void COutp::SetSample(const SampleDocument& sample) {
    sample_ = sample;
    if (IsCreated()) {
        Review();
    }
}

void COutp::SetFormat(int type) {
    formatType_ = type;
    if (IsCreated()) {
        // The list is shown anew for the new format, starting from the choice now in the controls,
        // so that an unsaved change survives. The record's background is used only when that word
        // cannot be read.
        background_->Show(settings::BackgroundFromWord(background_->Word().toStdString())
                              .value_or(Copy().background),
                          common::formats::RowAt(formatType_));
    }
}

void COutp::UpdateData(bool takeFromControls) {
    if (!IsCreated()) {
        return;
    }
    auto* pages = Require<QLineEdit>(ids::kPages);
    auto* name = Require<QLineEdit>(ids::kNameTemplate);
    auto* policy = Require<QComboBox>(ids::kIfExists);
    auto* plain = Require<QCheckBox>(ids::kTextPlain);
    auto* hocr = Require<QCheckBox>(ids::kTextHocr);
    auto* json = Require<QCheckBox>(ids::kTextJson);
    auto* metadata = Require<QComboBox>(ids::kMetadata);
    if (takeFromControls) {
        // A combo box without a selection reports -1, which becomes 0 here and for the policy
        // below, because both values index the note arrays. The policy has no upper limit, so its
        // list must not be longer than kPolicyNotes.
        metadata_ = std::clamp(metadata->currentIndex(), 0, 1);
        // Only the member is trimmed; the field keeps the spaces, so Review does not disturb the
        // text or the cursor while the user types.
        pages_ = pages->text().trimmed();
        nameTemplate_ = name->text().trimmed();
        policy_ = std::max(0, policy->currentIndex());
        textPlain_ = plain->isChecked();
        textHocr_ = hocr->isChecked();
        textJson_ = json->isChecked();
    } else {
        pages->setText(pages_);
        name->setText(nameTemplate_);
        policy->setCurrentIndex(policy_);
        plain->setChecked(textPlain_);
        hocr->setChecked(textHocr_);
        json->setChecked(textJson_);
        metadata->setCurrentIndex(metadata_);
    }
}

void COutp::OnInitDialog() {
    auto* pages = Require<QLineEdit>(ids::kPages);
    auto* name = Require<QLineEdit>(ids::kNameTemplate);
    auto* policy = Require<QComboBox>(ids::kIfExists);
    TieLabel(*Require<QLabel>(ids::kPagesLabel), *pages, QStringLiteral("&Pages"));
    TieLabel(*Require<QLabel>(ids::kNameLabel), *name, QStringLiteral("&Name template"));
    TieLabel(*Require<QLabel>(ids::kIfExistsLabel), *policy, QStringLiteral("&If a file exists"));
    auto* metadata = Require<QComboBox>(ids::kMetadata);
    TieLabel(*Require<QLabel>(ids::kMetadataLabel), *metadata, QStringLiteral("&Metadata"));
    auto* example = Require<QLabel>(ids::kNameExample);
    example->setAccessibleName(QStringLiteral("Example names"));
    example->setWordWrap(true);

    // The members must be filled before UpdateData(false) shows them, and shown before Review,
    // which reads the controls back and would otherwise replace the stored values with blank ones.
    pages_ = QString::fromStdString(Copy().pages);
    nameTemplate_ = QString::fromStdString(Copy().nameTemplate);
    policy_ = PolicyIndex(Copy().ifExists);
    // Any value other than 1 counts as basic, which keeps the index within the two notes.
    metadata_ = Copy().metadata == 1 ? 1 : 0;
    // A list the job cannot read shows no box ticked, and is replaced once confirmed.
    std::vector<job::TextKind> kinds;
    std::string why;
    job::ParseTextKinds(Copy().text, &kinds, &why);
    const auto has = [&](job::TextKind kind) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    textPlain_ = has(job::TextKind::Plain);
    textHocr_ = has(job::TextKind::Hocr);
    textJson_ = has(job::TextKind::Json);
    UpdateData(false);
    // background_ is still null during this first call, so Review must not use it.
    Review();

    auto* backgroundList = Require<QComboBox>(ids::kBackground);
    TieLabel(*Require<QLabel>(ids::kBackgroundLabel), *backgroundList,
             QStringLiteral("&Draw pages on"));
    background_ = new BackgroundChoice(*backgroundList, *Require<QLineEdit>(ids::kBackgroundColour),
                                       *Require<QPushButton>(ids::kBackgroundPick),
                                       *Require<QLabel>(ids::kBackgroundNote), this);
    background_->Show(Copy().background, common::formats::RowAt(formatType_));

    // Connected last, after the controls are filled. Were it done earlier, setting the pages text
    // would run Review, which would read the still empty name field into nameTemplate_ and lose
    // the stored template.
    connect(pages, &QLineEdit::textChanged, this, &COutp::Review);
    connect(name, &QLineEdit::textChanged, this, &COutp::Review);
    connect(policy, &QComboBox::currentIndexChanged, this, &COutp::Review);
    connect(metadata, &QComboBox::currentIndexChanged, this, &COutp::Review);
}

void COutp::Review() {
    UpdateData(true);
    auto* pagesField = Require<QLineEdit>(ids::kPages);
    auto* nameField = Require<QLineEdit>(ids::kNameTemplate);
    // Worked out afresh each time, so a field that has been put right no longer holds the sheet
    // open.
    refused_ = nullptr;

    std::vector<job::PageRange> ranges;
    std::string why;
    const bool pagesRead = job::ParsePageRanges(pages_.toStdString(), &ranges, &why);
    ShowNote(*Require<QLabel>(ids::kPagesNote),
             pagesRead ? QString::fromLatin1(kPagesHint) : ShortReason(why), !pagesRead);
    pagesField->setStyleSheet(pagesRead ? QString() : QString::fromLatin1(kRefusedStyle));

    // A template without {page} names one file per document: right when one page is chosen or
    // the pages go into one TIFF file, which the TIFF page decides.
    bool nameRead = true;
    // Cleared so that a reason about the page range cannot turn up under the name template.
    why.clear();
    // An empty template stands for the usual names and needs no check.
    if (!nameTemplate_.isEmpty()) {
        // With the template "{name}", the range "2" passes because one page is chosen, while "1-3"
        // passes only when multpage is 1. A range that could not be read is not consulted.
        const bool onePageEach = (pagesRead && job::ChoosesOnePage(ranges)) || Copy().multpage == 1;
        nameRead = job::CheckNameTemplate(nameTemplate_.toStdString(), onePageEach, &why);
    }
    ShowNote(*Require<QLabel>(ids::kNameNote),
             nameRead ? QString::fromLatin1(kNameHint) : ShortReason(why), !nameRead);
    nameField->setStyleSheet(nameRead ? QString() : QString::fromLatin1(kRefusedStyle));

    const QStringList names =
        pagesRead && nameRead ? ExampleNames(nameTemplate_, pages_, sample_) : QStringList();
    auto* example = Require<QLabel>(ids::kNameExample);
    if (names.isEmpty()) {
        // Both fields are usable here, but the range misses the sample, as "5-" does for a
        // document of three pages. When a field is refused the example is blank, as the note gives
        // the reason.
        example->setText(pagesRead && nameRead
                             ? QStringLiteral("Gives: no page of %1").arg(sample_.name)
                             : QString());
    } else {
        // ExampleNames returns at most two names, so the dots follow whenever there are two, even
        // if the range holds no more pages.
        QString text = QStringLiteral("Gives: ") + names.join(QStringLiteral(", ")) +
                       (names.size() > 1 ? QStringLiteral(", ...") : QString());
        // The usual names depend on the page count, which is not known before a run: a
        // document of one page is named without a number.
        if (sample_.pages == 0 && nameTemplate_.isEmpty() &&
            names.front() == sample_.name + QStringLiteral("_001")) {
            // With the sample "Report" and every page chosen this reads "Gives: Report_001,
            // Report_002, ... (Report for a document of one page)". A range starting at page 2
            // gives Report_002 first, and the remark is left out, since a document of one page
            // would yield nothing.
            text += QStringLiteral(" (%1 for a document of one page)").arg(sample_.name);
        }
        example->setText(text);
    }
    ShowNote(*Require<QLabel>(ids::kIfExistsNote), QString::fromLatin1(kPolicyNotes[policy_]),
             false);
    ShowNote(*Require<QLabel>(ids::kMetadataNote), QString::fromLatin1(kMetadataNotes[metadata_]),
             false);

    // The page range comes first, so when both fields are refused the focus goes to it.
    if (!pagesRead) {
        refused_ = pagesField;
    } else if (!nameRead) {
        refused_ = nameField;
    }
}

QWidget* COutp::RefusedField() const {
    if (!IsCreated()) {
        return nullptr;
    }
    // The background is asked only when both text fields are in order.
    return refused_ ? refused_ : background_->Refused();
}

void COutp::OnOK() {
    if (!IsCreated()) {
        return;
    }
    UpdateData(true);
    WriteKey(settings::kKeyPages, pages_);
    WriteKey(settings::kKeyNameTemplate, nameTemplate_);
    WriteKey(settings::kKeyIfExists,
             QString::fromLatin1(settings::IfExistsWord(kPolicies[policy_])));
    // The kinds are gathered in a fixed order, plain text, hOCR, JSON, whatever order the boxes
    // were ticked in.
    std::vector<job::TextKind> kinds;
    for (const auto& [ticked, kind] : {std::pair{textPlain_, job::TextKind::Plain},
                                       std::pair{textHocr_, job::TextKind::Hocr},
                                       std::pair{textJson_, job::TextKind::Json}}) {
        if (ticked) {
            kinds.push_back(kind);
        }
    }
    WriteKey(settings::kKeyText, QString::fromStdString(job::TextKindsList(kinds)));
    // An empty word is not written, so the stored background stays as it was.
    if (const QString word = background_->Word(); !word.isEmpty()) {
        WriteKey(settings::kKeyBackground, word);
    }
    WriteKey(settings::kKeyMetadata, QString::fromLatin1(settings::MetadataWord(metadata_)));
}

}  // namespace ui::sheet
