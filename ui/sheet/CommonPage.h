#pragma once

#include "ui/sheet/NameExample.h"
#include "ui/sheet/SettingsPage.h"

namespace ui::sheet {

// The Common page: resizing, resolution, rotation, a folder per document and anti-aliasing.
//
// The size starts from the selected document's first page at the chosen resolution (the stored
// size when the page's size is not known) and keeps the page's proportions while "Keep aspect
// ratio" is ticked: typing one side sets the other, and the side typed last is the one every page
// gets, the other following each page's own proportions. "Fit inside (keep aspect)" makes the
// two sides a box each page is fitted inside instead. Both are kept in the profile. One resolution box sets both axes while
// "Same across and down" is ticked; both profile keys are still written. A resolution outside
// 72..600 cannot be typed, and one left unfinished keeps the sheet from being confirmed.
class CComn : public CSettingsPage {
    Q_OBJECT

public:
    explicit CComn(QWidget* parent);

    // The document whose first page the size starts from.
    void SetSample(const SampleDocument& sample) { sample_ = sample; }

    void UpdateData(bool takeFromControls) override;
    QWidget* RefusedField() const override;
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    // Enables the size boxes and their labels while "Resize image (Pixel)" is checked.
    void ApplyResizeRule();
    // Enables the second resolution box while the axes are untied; tied, it follows the first.
    void ApplySameDpiRule();
    // The page's size at the typed resolution into the size boxes; nothing when not known.
    void SizeFromPage();
    // The proportions the size keeps: the page's at the typed resolution, else the boxes'.
    void TakeRatio();
    // One side typed: the other follows while the aspect ratio is kept.
    void FollowSide(bool fromWidth);
    // The typed resolution of a box, or the page's copy when it holds no number in range.
    int TypedDpi(int id, int copy) const;
    // How the ticks and the side typed last have the size kept.
    settings::ResizeFit FitChosen() const;

    SampleDocument sample_;
    double ratio_ = 0;  // width : height the size keeps; 0 when none is known
    int resize_ = 0;
    int each_ = 0;
    bool heightHolds_ = false;  // the height was typed last: it holds, the width follows
};

}  // namespace ui::sheet
