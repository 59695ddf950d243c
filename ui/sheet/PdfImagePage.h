#pragma once

#include "ui/sheet/ColourPage.h"

class QSlider;

namespace ui::sheet {

// The page of PDF of page images: the pictures' colour mode, black and white's threshold and
// dithering, and the JPEG quality of true-colour pictures, which is the JPEG page's: each page
// writes it only when its slider was moved, so the page left alone never undoes the other.
class CPdfImagePage : public CColourPage {
    Q_OBJECT

public:
    explicit CPdfImagePage(QWidget* parent);

    void OnOK() override;

    QSlider* QualitySlider() const;

protected:
    void OnInitDialog() override;
};

}  // namespace ui::sheet
