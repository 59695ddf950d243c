#pragma once

#include "ui/sheet/SettingsPage.h"

namespace ui::sheet {

// The Common page: resizing, resolution, rotation and a folder per document.
class CComn : public CSettingsPage {
    Q_OBJECT

public:
    explicit CComn(QWidget* parent);

    void UpdateData(bool takeFromControls) override;
    void OnOK() override;

    int ResizeState() const { return resize_; }
    int EachFileState() const { return each_; }

protected:
    void OnInitDialog() override;

private:
    // Enables the size boxes and their labels while "Resize image (Pixel)" is checked.
    void ApplyResizeRule();

    int resize_ = 0;
    int each_ = 0;
};

}  // namespace ui::sheet
