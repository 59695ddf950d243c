#pragma once

#include "ui/sheet/ColourPage.h"

class QSlider;

namespace ui::sheet {

// The TIFF page: colour mode, compression, JPEG quality and merging all pages into one file.
class CTiff : public CColourPage {
    Q_OBJECT

public:
    explicit CTiff(QWidget* parent);

    void UpdateData(bool takeFromControls) override;
    void OnOK() override;

    QSlider* QualitySlider() const;
    QComboBox* CompressionList() const;

protected:
    void OnInitDialog() override;

private:
    // Sets the colour list and the quality controls for the chosen compression; every change
    // of compression resets the colour choice.
    void ApplyCompressionRule();

    int compress_ = -1;
    int merge_ = 0;
};

}  // namespace ui::sheet
