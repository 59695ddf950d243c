#pragma once

#include "ui/controls/StyledButton.h"
#include "ui/controls/ThemeLibrary.h"

namespace ui::controls {

// A styled button whose background is the loaded visual style's push-button bevel (normal,
// default, hot, pressed or disabled). Without a style it keeps the classic flat look.
class CThemedButton : public CStyledButton {
    Q_OBJECT

public:
    explicit CThemedButton(QWidget* parent);

    // Attaches the library (not owned; it must outlive the button). Without a library, or when
    // the library has no style, the flat look gets its edge back.
    void SetThemeLibrary(const CThemeLibrary* library);
    const CThemeLibrary* ThemeLibrary() const { return library_; }

    // The push-button state the background is drawn in, from the button's current state.
    int ThemeState() const;

protected:
    int PaintBackground(QPainter& painter, const QRect& rect) override;
    int PaintFrame(QPainter& painter, const QRect& rect) override;

private:
    bool Themed() const { return library_ != nullptr && library_->IsAppThemed(); }

    const CThemeLibrary* library_ = nullptr;
    bool toolbarLook_ = false;
};

}  // namespace ui::controls
