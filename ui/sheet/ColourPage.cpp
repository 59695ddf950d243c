#include "ui/sheet/ColourPage.h"

#include <QComboBox>
#include <QLabel>

#include "resources/templates/SheetPageTemplates.h"
#include "settings/ProfileKeys.h"

namespace sheet {
namespace {

namespace ids = templates::format_page;
using Record = settings::ConvertSettings;

}  // namespace

CColourPage::CColourPage(const templates::DialogTemplate& dialog, PageFormat format,
                         int colourListId, const char* colourKey,
                         std::string settings::ConvertSettings::*colourField, QWidget* parent)
    : CSettingsPage(dialog, parent),
      format_(format),
      colourListId_(colourListId),
      colourKey_(colourKey),
      colourField_(colourField) {}

QComboBox* CColourPage::ColourList() const {
    return Control<QComboBox>(colourListId_);
}

void CColourPage::OnInitDialog() {
    Control<QLabel>(ids::kDescription)->setText(FormatDescription(format_));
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
    : CColourPage(templates::BmpPageTemplate(), PageFormat::Bmp, ids::kBmpColour,
                  settings::kKeyBmpColour, &Record::bmpc, parent) {}
CGif::CGif(QWidget* parent)
    : CColourPage(templates::GifPageTemplate(), PageFormat::Gif, ids::kGifColour,
                  settings::kKeyGifColour, &Record::gifc, parent) {}
CPng::CPng(QWidget* parent)
    : CColourPage(templates::PngPageTemplate(), PageFormat::Png, ids::kPngColour,
                  settings::kKeyPngColour, &Record::pngc, parent) {}
CPcx::CPcx(QWidget* parent)
    : CColourPage(templates::PcxPageTemplate(), PageFormat::Pcx, ids::kPcxColour,
                  settings::kKeyPcxColour, &Record::pcxc, parent) {}
CJp2::CJp2(QWidget* parent)
    : CColourPage(templates::Jp2PageTemplate(), PageFormat::Jp2, ids::kJp2Colour,
                  settings::kKeyJp2Colour, &Record::jp2c, parent) {}
CJpc::CJpc(QWidget* parent)
    : CColourPage(templates::JpcPageTemplate(), PageFormat::Jpc, ids::kJpcColour,
                  settings::kKeyJpcColour, &Record::jpcc, parent) {}
CRas::CRas(QWidget* parent)
    : CColourPage(templates::RasPageTemplate(), PageFormat::Ras, ids::kRasColour,
                  settings::kKeyRasColour, &Record::rasc, parent) {}
CTga::CTga(QWidget* parent)
    : CColourPage(templates::TgaPageTemplate(), PageFormat::Tga, ids::kTgaColour,
                  settings::kKeyTgaColour, &Record::tgac, parent) {}

}  // namespace sheet
