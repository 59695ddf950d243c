/*
 * Puts a visual style's bevel behind the styled button's icon and caption by replacing its
 * background and frame steps. Both steps go back to the base class when no loaded style is
 * attached.
 */
#include "ui/controls/ThemedButton.h"

namespace ui::controls {

CThemedButton::CThemedButton(QWidget* parent) : CStyledButton(parent) {
    SetFlatEdge(false, false);
}

void CThemedButton::SetThemeLibrary(const CThemeLibrary* library) {
    library_ = library;
    if (library_ == nullptr || !library_->IsAppThemed()) {
        SetFlatEdge(true, false);
    }
}

int CThemedButton::ThemeState() const {
    // Later checks override earlier ones, so disabled wins over pressed, pressed over hot, and hot
    // over default.
    int state = kPushButtonNormal;
    if (isDefault() && (!toolbarLook_ || FlatEdge())) {
        state = kPushButtonDefaulted;
    }
    if (IsHovered()) {
        state = kPushButtonHot;
    }
    if (isDown()) {
        state = kPushButtonPressed;
    }
    if (!isEnabled()) {
        state = kPushButtonDisabled;
    }
    return state;
}

int CThemedButton::PaintBackground(QPainter& painter, const QRect& rect) {
    if (!Themed()) {
        return CStyledButton::PaintBackground(painter, rect);
    }
    const ThemeHandle theme =
        library_->OpenThemeData(this, toolbarLook_ ? QStringView(u"TOOLBAR") : u"BUTTON");
    if (!theme) {
        return CStyledButton::PaintBackground(painter, rect);
    }
    library_->DrawThemedBackground(theme, this, painter, kButtonPartPushButton, ThemeState(), rect,
                                   nullptr);
    library_->CloseThemeData(theme);
    return 0;
}

int CThemedButton::PaintFrame(QPainter& painter, const QRect& rect) {
    // The bevel drawn by PaintBackground stands in for the frame, so the flat edge is left out
    // even when it is switched on.
    if (Themed()) {
        return 0;
    }
    return CStyledButton::PaintFrame(painter, rect);
}

}  // namespace ui::controls
