/*
 * Takes a template's measures to the screen: a font is chosen from the template, measured into
 * base units, and these scale coordinates to pixels. The widgets must show the font that was
 * measured, or their texts no longer fit their rectangles.
 */
#include "ui/dialog/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace ui::dialog {
namespace {

// value * numerator / denominator in 64 bits, rounded half away from zero.
int ScaleRounded(int value, int numerator, int denominator) {
    if (denominator == 0) {
        return 0;
    }
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    // Integer division cuts toward zero, so half is added or taken away by sign: 7 units at base 6
    // over 4 give (42 + 2) / 4 = 11 for 10.5, and -7 units give -11.
    const std::int64_t scaled =
        product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(scaled);
}

}  // namespace

int DialogUnits::ToPixelsX(int x) const {
    return ScaleRounded(x, baseX, 4);
}

int DialogUnits::ToPixelsY(int y) const {
    return ScaleRounded(y, baseY, 8);
}

QSize DialogUnits::ToPixels(int width, int height) const {
    return {ToPixelsX(width), ToPixelsY(height)};
}

// Position and size are rounded apart, so edges can differ by a pixel: at baseX 6, x 1 and width 1
// end at 2 + 2 = 4, while x 2 lies at 3.
QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    return {ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height)};
}

QString TemplateText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

DialogUnits MeasureDialogUnits(const QFont& font) {
    static const QString kLetters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    const int lettersWidth = metrics.horizontalAdvance(kLetters);
    DialogUnits units;
    // Adding half of 52 rounds the average: a width of 338 gives 364 / 52 = 7 for 6.5.
    units.baseX = (lettersWidth + 26) / 52;
    units.baseY = metrics.height();
    return units;
}

QFont DialogFont(const resources::templates::DialogTemplate& dialog) {
    const QString family = TemplateText(dialog.fontFamily);
    QFont font;
    // QFont accepts an unknown family and quietly substitutes another, so the installed families
    // are checked first.
    if (!family.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
        font.setFamily(family);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
    }
    // setPointSize needs a positive number.
    font.setPointSize(dialog.fontPointSize > 0 ? dialog.fontPointSize : 8);
    return font;
}

QSize DialogClientSize(const resources::templates::DialogTemplate& dialog,
                       const DialogUnits& units) {
    return units.ToPixels(dialog.width, dialog.height);
}

}  // namespace ui::dialog
