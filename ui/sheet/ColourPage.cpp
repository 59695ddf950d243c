#include "ui/sheet/ColourPage.h"

#include <QComboBox>
#include <QLabel>

#include "resources/templates/SheetPageTemplates.h"
#include "settings/ProfileKeys.h"

namespace ui::sheet {
namespace {

namespace ids = resources::templates::format_page;
using Record = settings::ConvertSettings;

}  // namespace

CColourPage::CColourPage(const resources::templates::DialogTemplate& dialog, PageFormat format,
                         int colourListId, const char* colourKey,
                         std::string settings::ConvertSettings::*colourField, QWidget* parent)
    : CSettingsPage(dialog, parent),
      format_(format),
      colourListId_(colourListId),
      colourKey_(colourKey),
      colourField_(colourField) {}

QComboBox* CColourPage::ColourList() const {
    return Require<QComboBox>(colourListId_);
}

void CColourPage::OnInitDialog() {
    Require<QLabel>(ids::kDescription)->setText(FormatDescription(format_));
    SelectStoredColour();
}

void CColourPage::SelectStoredColour() {
    SelectFirstWithPrefix(*ColourList(), QString::fromStdString(Copy().*colourField_));
}

void CColourPage::WriteColour() const {
    const QString colour = SelectedText(*ColourList());
    if (!colour.isEmpty()) {
        WriteKey(colourKey_, colour);
    }
}

void CColourPage::OnOK() {
    if (!IsCreated()) {
        return;
    }
    UpdateData(true);
    WriteColour();
}

CBmpp::CBmpp(QWidget* parent)
    : CColourPage(resources::templates::BmpPageTemplate(), PageFormat::Bmp, ids::kBmpColour,
                  settings::kKeyBmpColour, &Record::bmpc, parent) {}
CGif::CGif(QWidget* parent)
    : CColourPage(resources::templates::GifPageTemplate(), PageFormat::Gif, ids::kGifColour,
                  settings::kKeyGifColour, &Record::gifc, parent) {}
CPng::CPng(QWidget* parent)
    : CColourPage(resources::templates::PngPageTemplate(), PageFormat::Png, ids::kPngColour,
                  settings::kKeyPngColour, &Record::pngc, parent) {}
CPcx::CPcx(QWidget* parent)
    : CColourPage(resources::templates::PcxPageTemplate(), PageFormat::Pcx, ids::kPcxColour,
                  settings::kKeyPcxColour, &Record::pcxc, parent) {}
CJp2::CJp2(QWidget* parent)
    : CColourPage(resources::templates::Jp2PageTemplate(), PageFormat::Jp2, ids::kJp2Colour,
                  settings::kKeyJp2Colour, &Record::jp2c, parent) {}
CJpc::CJpc(QWidget* parent)
    : CColourPage(resources::templates::JpcPageTemplate(), PageFormat::Jpc, ids::kJpcColour,
                  settings::kKeyJpcColour, &Record::jpcc, parent) {}
CRas::CRas(QWidget* parent)
    : CColourPage(resources::templates::RasPageTemplate(), PageFormat::Ras, ids::kRasColour,
                  settings::kKeyRasColour, &Record::rasc, parent) {}
CTga::CTga(QWidget* parent)
    : CColourPage(resources::templates::TgaPageTemplate(), PageFormat::Tga, ids::kTgaColour,
                  settings::kKeyTgaColour, &Record::tgac, parent) {}

}  // namespace ui::sheet
