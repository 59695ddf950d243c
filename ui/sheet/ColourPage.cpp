#include "ui/sheet/ColourPage.h"

#include <QComboBox>
#include <QLabel>

#include "resources/templates/SheetPageTemplates.h"

namespace ui::sheet {
namespace {

namespace ids = resources::templates::format_page;
using common::formats::Format;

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

void CColourPage::OnInitDialog() {
    Require<QLabel>(ids::kDescription)->setText(FormatDescription(format_));
    SelectStoredColour();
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
}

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
