/*
 * Loads the stored JPEG quality into the slider when the page's controls are made, and on OK
 * writes the colour mode and the slider's value to the profile.
 */
#include "ui/sheet/JpegPage.h"

#include <QLabel>
#include <QSlider>

#include "resources/templates/SheetPageTemplates.h"
#include "settings/ProfileKeys.h"
#include "ui/sheet/QualitySlider.h"

namespace ui::sheet {
namespace {

namespace ids = resources::templates::format_page;

}  // namespace

CJpg::CJpg(QWidget* parent)
    : CColourPage(resources::templates::JpegPageTemplate(), common::formats::Format::Jpg,
                  ids::kJpegColour, parent) {}

QSlider* CJpg::QualitySlider() const {
    return Require<QSlider>(ids::kJpegQuality);
}

void CJpg::OnInitDialog() {
    CColourPage::OnInitDialog();
    SetUpQualitySlider(*QualitySlider(), *Require<QLabel>(ids::kQualityValue), Copy().JQu);
}

void CJpg::OnOK() {
    // A page that never came into view has no controls to read, so its keys stay as they are.
    if (!IsCreated()) {
        return;
    }
    UpdateData(true);
    WriteColour();
    WriteKey(settings::kKeyJpegQuality, QualitySlider()->value());
}

}  // namespace ui::sheet
