/*
 * Shows the JPEG quality of the record beside the colour controls of the base class, which also
 * handles their part of OK. The quality key is shared with the JPEG page.
 */
#include "ui/sheet/PdfImagePage.h"

#include <QLabel>
#include <QSlider>

#include "resources/templates/SheetPageTemplates.h"
#include "settings/ProfileKeys.h"
#include "ui/sheet/QualitySlider.h"

namespace ui::sheet {
namespace {

namespace ids = resources::templates::format_page;

}  // namespace

CPdfImagePage::CPdfImagePage(QWidget* parent)
    : CColourPage(resources::templates::PdfImagePageTemplate(), common::formats::Format::PdfImage,
                  ids::kPdfImageColour, parent) {}

QSlider* CPdfImagePage::QualitySlider() const {
    return Require<QSlider>(ids::kJpegQuality);
}

void CPdfImagePage::OnInitDialog() {
    CColourPage::OnInitDialog();
    SetUpQualitySlider(*QualitySlider(), *Require<QLabel>(ids::kQualityValue), Copy().JQu);
    QualitySlider()->setAccessibleName(QStringLiteral("JPEG quality"));
}

void CPdfImagePage::OnOK() {
    if (!IsCreated()) {
        return;
    }
    CColourPage::OnOK();
    // The JPEG page comes earlier in tab order and may just have written this key; an unmoved
    // slider here still holds the old value and must not replace it.
    if (QualitySlider()->value() != Copy().JQu) {
        WriteKey(settings::kKeyJpegQuality, QualitySlider()->value());
    }
}

}  // namespace ui::sheet
