/*
 * Serves three formats with one page class by looking up what differs between them from the format
 * value. The template and the colour list are picked while the page is constructed, the record's
 * fields when the controls are made, and the profile keys on OK. In between, the Lossless box
 * decides whether the quality controls can be used.
 */
#include "ui/sheet/LossyPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include "resources/templates/SheetPageTemplates.h"
#include "settings/ProfileKeys.h"
#include "ui/sheet/QualitySlider.h"

namespace ui::sheet {
namespace {

namespace ids = resources::templates::format_page;
using common::formats::Format;

// WebP is the default here, in ColourListOf and in KeysOf; a further format needs its own case in
// all three, or it would show and write WebP's settings.
const resources::templates::DialogTemplate& TemplateOf(Format format) {
    switch (format) {
        case Format::Avif:
            return resources::templates::AvifPageTemplate();
        case Format::Jxl:
            return resources::templates::JxlPageTemplate();
        default:
            return resources::templates::WebpPageTemplate();
    }
}

int ColourListOf(Format format) {
    switch (format) {
        case Format::Avif:
            return ids::kAvifColour;
        case Format::Jxl:
            return ids::kJxlColour;
        default:
            return ids::kWebpColour;
    }
}

struct Keys {
    const char* quality;
    const char* lossless;
};

Keys KeysOf(Format format) {
    switch (format) {
        case Format::Avif:
            return {settings::kKeyAvifQuality, settings::kKeyAvifLossless};
        case Format::Jxl:
            return {settings::kKeyJxlQuality, settings::kKeyJxlLossless};
        default:
            return {settings::kKeyWebpQuality, settings::kKeyWebpLossless};
    }
}

}  // namespace

// The base class is built before format_ is set, so the lookups use the parameter.
CLossyPage::CLossyPage(Format format, QWidget* parent)
    : CColourPage(TemplateOf(format), format, ColourListOf(format), parent), format_(format) {}

QSlider* CLossyPage::QualitySlider() const {
    return Require<QSlider>(ids::kLossyQuality);
}

QCheckBox* CLossyPage::LosslessBox() const {
    return Require<QCheckBox>(ids::kLossless);
}

void CLossyPage::OnInitDialog() {
    CColourPage::OnInitDialog();
    const settings::LossyFields fields = settings::LossyFieldsOf(format_);
    SetUpQualitySlider(*QualitySlider(), *Require<QLabel>(ids::kQualityValue),
                       Copy().*fields.quality);
    LosslessBox()->setChecked(Copy().*fields.lossless != 0);
    connect(LosslessBox(), &QCheckBox::toggled, this, [this] { ShowQualityInUse(); });
    // Called once by hand, because toggled is not sent when the box starts out unticked and stays
    // so.
    ShowQualityInUse();
}

// The quality slider has no say over a lossless file.
void CLossyPage::ShowQualityInUse() {
    const bool lossy = !LosslessBox()->isChecked();
    QualitySlider()->setEnabled(lossy);
    Require<QLabel>(ids::kQualityValue)->setEnabled(lossy);
}

void CLossyPage::OnOK() {
    if (!IsCreated()) {
        return;
    }
    UpdateData(true);
    WriteColour();
    const Keys keys = KeysOf(format_);
    // The quality is written even when Lossless is ticked: the disabled slider keeps its value,
    // which is there again once the box is cleared.
    WriteKey(keys.quality, QualitySlider()->value());
    WriteKey(keys.lossless, LosslessBox()->isChecked() ? 1 : 0);
}

}  // namespace ui::sheet
