#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// A plain opaque square icon of one colour, drawn in code.
inline QIcon SolidIcon(int side, QColor colour) {
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(colour);
    return QIcon(QPixmap::fromImage(picture));
}

// The widget as painted, in 32-bit ARGB.
inline QImage Painted(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The bounding box of the pixels that have the given colour; empty when there is none.
inline QRect FindColour(const QImage& image, QColor colour) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)).rgb() == colour.rgb() && qAlpha(image.pixel(x, y)) > 0) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

// How many pixels have exactly the given opaque colour.
inline int CountColour(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == colour.rgb() ? 1 : 0;
        }
    }
    return count;
}
