/*
 * Runs a settings page that shows a format's description, its colour list and, where the template
 * holds them, a black-and-white threshold and dithering. CColourPage does the work, and the small
 * page classes at the end only supply a template, a format and the id of the list. Stored values
 * come from Copy() when the dialog is set up, and OnOK sends the choices out through WriteKey. In
 * between they live in the controls alone, so nothing can be read back before the page has been
 * created.
 */
#include "ui/sheet/ColourPage.h"

#include <QComboBox>
#include <QLabel>

#include <optional>

#include "common/ProductWords.h"
#include "resources/templates/SheetPageTemplates.h"
#include "settings/ProfileKeys.h"
#include "settings/ProfileSettings.h"
#include "ui/dialog/DialogUnits.h"

namespace ui::sheet {
namespace {

namespace ids = resources::templates::format_page;
using common::formats::Format;

constexpr const char* kNearestWord = "nearest";

// The threshold a box's text stands for; nullopt for text that is none.
std::optional<int> TypedThreshold(const QString& text) {
    // Spaces around the text and the case of the two words do not matter, so " Nearest " reads as
    // "nearest".
    const QString word = text.trimmed();
    if (word.compare(QLatin1String(kNearestWord), Qt::CaseInsensitive) == 0) {
        return settings::kThresholdNearest;
    }
    if (word.compare(QLatin1String(settings::kThresholdAuto), Qt::CaseInsensitive) == 0) {
        return settings::kThresholdFound;
    }
    bool number = false;
    const int value = word.toInt(&number);
    // toInt returns 0 for text that is no number, so the flag is what tells "abc" from a typed
    // "0". Thus "0" and "255" are accepted, while "256", "-1" and an empty box give nullopt.
    return number && value >= 0 && value <= 255 ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

CColourPage::CColourPage(const resources::templates::DialogTemplate& dialog, Format format,
                         int colourListId, QWidget* parent)
    : CSettingsPage(dialog, parent),
      format_(format),
      colourListId_(colourListId),
      colourKey_(common::formats::Row(format).colourKey) {}

QComboBox* CColourPage::ColourList() const {
    return Require<QComboBox>(colourListId_);
}

// The stored colour is selected before the black-and-white row is set up, because that row takes
// its first enabled state from the colour selected at that moment.
void CColourPage::OnInitDialog() {
    Require<QLabel>(ids::kDescription)->setText(FormatDescription(format_));
    SelectStoredColour();
    SetUpBlackWhite();
}

void CColourPage::SetUpBlackWhite() {
    auto* threshold = Controls().ControlAs<QComboBox>(ids::kThreshold);
    auto* dither = Controls().ControlAs<QComboBox>(ids::kDither);
    // ControlAs may give null here, which is how a page without the row passes through; the labels
    // are required only once both boxes are found.
    if (threshold == nullptr || dither == nullptr) {
        return;
    }
    // In label text a doubled ampersand shows as one and a single one marks the shortcut letter,
    // here t. The accessible name is plain text, so its ampersand stands once.
    TieLabel(*Require<QLabel>(ids::kThresholdLabel), *threshold,
             QStringLiteral("B&&W &threshold"));
    threshold->setAccessibleName(QStringLiteral("B&W threshold"));
    TieLabel(*Require<QLabel>(ids::kDitherLabel), *dither, QStringLiteral("D&ither"));
    const std::string stored = settings::ThresholdWord(Copy().threshold);
    // An empty word is shown as "nearest", which TypedThreshold turns back into kThresholdNearest
    // when the page is written.
    threshold->setEditText(stored.empty() ? QString::fromLatin1(kNearestWord)
                                          : QString::fromStdString(stored));
    dither->setCurrentIndex(Copy().dither);
    // The two box pointers are captured by value because the connection below keeps using them
    // after this function has returned.
    const auto follow = [this, threshold, dither] {
        const bool blackWhite =
            SelectedText(*ColourList()) == ui::dialog::TemplateText(common::words::colour::kBlackWhite);
        for (QWidget* control : {static_cast<QWidget*>(threshold), static_cast<QWidget*>(dither),
                                 Require<QWidget>(ids::kThresholdLabel),
                                 Require<QWidget>(ids::kDitherLabel)}) {
            control->setEnabled(blackWhite);
        }
    };
    // The signal reports later changes only, so the state for the colour already selected has to
    // be set once by hand.
    follow();
    connect(ColourList(), &QComboBox::currentIndexChanged, this, follow);
}

void CColourPage::WriteBlackWhite() const {
    auto* threshold = Controls().ControlAs<QComboBox>(ids::kThreshold);
    auto* dither = Controls().ControlAs<QComboBox>(ids::kDither);
    if (threshold == nullptr || dither == nullptr) {
        return;
    }
    const std::optional<int> typed = TypedThreshold(threshold->currentText());
    // With 128 stored, "200" is written, while "128" and "300" both leave the key alone. The row
    // is read even while it is disabled, so a threshold typed before switching away from B&W is
    // still written.
    if (typed && *typed != Copy().threshold) {
        WriteKey(settings::kKeyThreshold,
                 QString::fromStdString(settings::ThresholdWord(*typed)));
    }
    // The index is -1 when nothing is selected. The list position itself is the dithering number,
    // here and in SetUpBlackWhite, so the entries must keep the order of those numbers.
    if (dither->currentIndex() >= 0 && dither->currentIndex() != Copy().dither) {
        WriteKey(settings::kKeyDither,
                 QString::fromLatin1(settings::DitherWord(dither->currentIndex())));
    }
}

void CColourPage::SelectStoredColour() {
    SelectFirstWithPrefix(*ColourList(), QString::fromStdString(Copy().Colour(format_)));
}

void CColourPage::WriteColour() const {
    const QString colour = SelectedText(*ColourList());
    if (!colour.isEmpty()) {
        WriteKey(colourKey_.c_str(), colour);
    }
}

void CColourPage::OnOK() {
    if (!IsCreated()) {
        return;
    }
    UpdateData(true);
    WriteColour();
    WriteBlackWhite();
}

// The three values must belong together: ColourList() looks the id up in this template's controls,
// while the format decides the description, the profile key and the stored colour.
CBmpp::CBmpp(QWidget* parent)
    : CColourPage(resources::templates::BmpPageTemplate(), Format::Bmp, ids::kBmpColour, parent) {}
CGif::CGif(QWidget* parent)
    : CColourPage(resources::templates::GifPageTemplate(), Format::Gif, ids::kGifColour, parent) {}
CPng::CPng(QWidget* parent)
    : CColourPage(resources::templates::PngPageTemplate(), Format::Png, ids::kPngColour, parent) {}
CPcx::CPcx(QWidget* parent)
    : CColourPage(resources::templates::PcxPageTemplate(), Format::Pcx, ids::kPcxColour, parent) {}
CJp2::CJp2(QWidget* parent)
    : CColourPage(resources::templates::Jp2PageTemplate(), Format::Jp2, ids::kJp2Colour, parent) {}
CJpc::CJpc(QWidget* parent)
    : CColourPage(resources::templates::JpcPageTemplate(), Format::Jpc, ids::kJpcColour, parent) {}
CRas::CRas(QWidget* parent)
    : CColourPage(resources::templates::RasPageTemplate(), Format::Ras, ids::kRasColour, parent) {}
CTga::CTga(QWidget* parent)
    : CColourPage(resources::templates::TgaPageTemplate(), Format::Tga, ids::kTgaColour, parent) {}

}  // namespace ui::sheet
