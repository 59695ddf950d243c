/*
 * Matches a page drawing to its box: the resolution to ask for, whether a drawing at hand
 * suffices, and the pixmap finally shown.
 */
#include "ui/main/PreviewFit.h"

#include <algorithm>
#include <cmath>

namespace ui::main {

int FitDpi(double pageWidth, double pageHeight, QSize pixels) {
    if (pageWidth <= 0 || pageHeight <= 0 || pixels.isEmpty()) {
        return kPreviewMinDpi;
    }
    // A 612 x 792 point page in 400 x 500 pixels gives 47.06 and 45.45; the smaller, floored to
    // 45, keeps both sides inside.
    const double dpi =
        std::min(pixels.width() * 72.0 / pageWidth, pixels.height() * 72.0 / pageHeight);
    return static_cast<int>(
        std::clamp(std::floor(dpi), double(kPreviewMinDpi), double(kPreviewMaxDpi)));
}

bool SharpEnough(int drawnDpi, int wantedDpi) {
    // 95 percent in whole numbers: 95 passes for 100, 94 does not.
    return drawnDpi * 20 >= wantedDpi * 19;
}

QPixmap FitPicture(const QImage& image, QSize box, qreal scale) {
    if (image.isNull() || box.isEmpty()) {
        return {};
    }
    const QSize size = image.size();
    const bool fits = size.width() <= box.width() && size.height() <= box.height();
    const bool fills =
        size.width() * 20 >= box.width() * 19 || size.height() * 20 >= box.height() * 19;
    QPixmap pixmap = QPixmap::fromImage(
        fits && fills ? image : image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

}  // namespace ui::main
