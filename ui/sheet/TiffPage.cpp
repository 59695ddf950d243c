/*
 * Keeps the TIFF page's compression and merge choices in compress_ and merge_ and moves them to
 * and from the controls through UpdateData. OnInitDialog loads them from the settings copy,
 * ApplyCompressionRule fits the colour list and quality controls to the chosen compression, and
 * OnOK reads the controls back and writes the keys.
 */
#include "ui/sheet/TiffPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include "resources/templates/SheetPageTemplates.h"
#include "settings/ProfileKeys.h"
#include "ui/sheet/CompressionRule.h"
#include "ui/sheet/QualitySlider.h"

namespace ui::sheet {
namespace {

namespace ids = resources::templates::format_page;

}  // namespace

CTiff::CTiff(QWidget* parent)
    : CColourPage(resources::templates::TiffPageTemplate(), common::formats::Format::Tif,
                  ids::kTiffColour, parent) {}

QSlider* CTiff::QualitySlider() const {
    return Require<QSlider>(ids::kTiffQuality);
}

QComboBox* CTiff::CompressionList() const {
    return Require<QComboBox>(ids::kTiffCompression);
}

void CTiff::UpdateData(bool takeFromControls) {
    if (!IsCreated()) {
        return;
    }
    QComboBox* list = CompressionList();
    auto* merge = Require<QCheckBox>(ids::kTiffMerge);
    if (takeFromControls) {
        compress_ = list->currentIndex();
        merge_ = merge->isChecked() ? 1 : 0;
    } else {
        // An index the list does not have leaves it without a selection.
        const bool known = compress_ >= 0 && compress_ < list->count();
        list->setCurrentIndex(known ? compress_ : -1);
        merge->setChecked(merge_ != 0);
    }
}

void CTiff::OnInitDialog() {
    UpdateData(false);
    Require<QLabel>(ids::kDescription)->setText(FormatDescription(common::formats::Format::Tif));
    compress_ = Copy().compress;
    merge_ = Copy().multpage;
    SetUpQualitySlider(*QualitySlider(), *Require<QLabel>(ids::kQualityValue), Copy().TJQu);
    UpdateData(false);
    // The rule puts its own colour in the list, so the stored colour is selected only after it.
    ApplyCompressionRule();
    SelectStoredColour();
    SetUpBlackWhite();
    UpdateData(false);

    // Connected last: an index change made during setup would otherwise run the rule again and
    // reset the stored colour.
    connect(CompressionList(), &QComboBox::currentIndexChanged, this, &CTiff::ApplyCompressionRule);
}

void CTiff::ApplyCompressionRule() {
    // Takes the new list index first; without this the closing UpdateData(false) would put the
    // previous compression back.
    UpdateData(true);
    const CompressionLook look = CompressionLookFor(compress_);
    QComboBox* colours = ColourList();
    colours->setEnabled(look.colourListEnabled);
    // findText gives -1 for a text the list lacks, which clears the selection.
    colours->setCurrentIndex(
        colours->findText(ui::dialog::TemplateText(look.colour), Qt::MatchExactly));
    for (int id : {ids::kTiffQuality, ids::kQualityValue, ids::kTiffQualityLabel}) {
        Require<QWidget>(id)->setEnabled(look.qualityEnabled);
    }
    UpdateData(false);
}

void CTiff::OnOK() {
    // A page never brought into view has no controls to read and leaves its keys as they are.
    if (!IsCreated()) {
        return;
    }
    UpdateData(true);
    WriteColour();
    WriteBlackWhite();
    // The slider's position is kept even while JPEG compression is not chosen.
    WriteKey(settings::kKeyTiffJpegQuality, QualitySlider()->value());
    WriteKey(settings::kKeyCompress, compress_);
    WriteKey(settings::kKeyMultipage, merge_);
}

}  // namespace ui::sheet
