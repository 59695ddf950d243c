/*
 * Makes the gray look of pictures and icons; the icon version applies the picture version each
 * time its engine draws.
 */
#include "ui/controls/GrayIcon.h"

#include <QPixmap>

#include "ui/controls/DrawnIconEngine.h"

namespace ui::controls {

QImage MakeGrayImage(const QImage& source) {
    if (source.isNull()) {
        return {};
    }
    // Straight alpha keeps transparency out of the average: half-transparent white averages 255
    // here, but about 128 if premultiplied.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = row[x];
            const int alpha = qAlpha(pixel);
            // For example (200, 100, 50) gives 350 / 3 = 116.
            const int avg = (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
            if (alpha == 0 && avg == 0) {
                continue;
            }
            const int gray = avg == 255 ? 254 : avg;
            row[x] = qRgba(gray, gray, gray, alpha);
        }
    }
    return image;
}

QIcon MakeGrayIcon(const QIcon& icon, QSize size) {
    if (icon.isNull() || size.isEmpty()) {
        return {};
    }
    // Tried once up front, so that an icon without a picture gives a null icon.
    if (icon.pixmap(size, 1.0).isNull()) {
        return {};
    }
    // Grayed at the pixels it is drawn at, from the icon's own picture of that size.
    return QIcon(new DrawnIconEngine(size, [icon](QSize pixels) {
        return MakeGrayImage(icon.pixmap(pixels, 1.0).toImage());
    }));
}

}  // namespace ui::controls
