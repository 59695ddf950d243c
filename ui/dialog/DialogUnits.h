#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <string_view>

#include "resources/templates/DialogTemplate.h"

namespace ui::dialog {

// Converts dialog units to pixels the way the classic dialog manager does: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth of its height.
struct DialogUnits {
    int baseX = 0;  // average character width in pixels
    int baseY = 0;  // character height in pixels

    int ToPixelsX(int x) const;
    int ToPixelsY(int y) const;
    QSize ToPixels(int width, int height) const;
    QRect ToPixels(int x, int y, int width, int height) const;
};

// Text of a template as a QString (templates hold UTF-8).
QString TemplateText(std::string_view text);

// Base units measured from a font: the average width of the 52 Latin letters (rounded) and the
// font's line height.
DialogUnits MeasureDialogUnits(const QFont& font);

// The font a template names, or the desktop's sans-serif font at the same point size when that
// family is not installed.
QFont DialogFont(const resources::templates::DialogTemplate& dialog);

// The client size of a dialog in pixels.
QSize DialogClientSize(const resources::templates::DialogTemplate& dialog,
                       const DialogUnits& units);

}  // namespace ui::dialog
