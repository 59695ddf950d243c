#pragma once

#include "ui/sheet/ColourPage.h"

class QCheckBox;
class QSlider;

namespace ui::sheet {

// The page of a format written lossy at a quality or lossless (WebP, AVIF, JPEG XL): colour
// mode, quality, and Lossless, which keeps every pixel and leaves the quality aside. One class
// for the three; the format's row and its settings fields tell them apart.
class CLossyPage : public CColourPage {
    Q_OBJECT

public:
    CLossyPage(common::formats::Format format, QWidget* parent);

    void OnOK() override;

    QSlider* QualitySlider() const;
    QCheckBox* LosslessBox() const;

protected:
    void OnInitDialog() override;

private:
    void ShowQualityInUse();

    common::formats::Format format_;
};

}  // namespace ui::sheet
