#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>

namespace ui::controls {

// The disabled look of an icon picture, pixel by pixel (straight, not premultiplied, alpha):
// avg = (r + g + b) / 3 rounded down; a pixel with alpha 0 and avg 0 stays as it is; every other
// pixel becomes gray avg with its alpha kept, except that pure white becomes 254.
QImage MakeGrayImage(const QImage& source);

// The grayed copy of an icon at the given size, grayed at the pixels it is drawn at; a null icon
// when there is none to gray.
QIcon MakeGrayIcon(const QIcon& icon, QSize size);

}  // namespace ui::controls
