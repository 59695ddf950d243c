#pragma once

#include "ui/sheet/ColourPage.h"

class QSlider;

namespace ui::sheet {

// The JPEG page: colour mode and quality.
class CJpg : public CColourPage {
    Q_OBJECT

public:
    explicit CJpg(QWidget* parent);

    void OnOK() override;

    QSlider* QualitySlider() const;

protected:
    void OnInitDialog() override;
};

}  // namespace ui::sheet
