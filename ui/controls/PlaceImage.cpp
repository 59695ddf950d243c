/*
 * Works out where a button's icon goes and which part of the caption's rectangle stays free beside
 * it, from plain numbers without a widget or painter.
 */
#include "ui/controls/PlaceImage.h"

namespace ui::controls {

EdgeRect PlaceImage(const ImagePlacement& p, EdgeRect& text) {
    EdgeRect image = p.item;
    const int w = p.iconWidth;
    const int h = p.iconHeight;
    switch (p.layout) {
        case IconLayout::Left:
            if (p.hasText) {
                image.left += p.margin.x();
                text.left += w + p.margin.x();
            } else {
                image.left += (image.Width() - w) / 2;
            }
            image.top += (image.Height() - h) / 2;
            break;
        case IconLayout::Above:
            image.left += (image.Width() - w) / 2;
            if (p.hasText) {
                image.top = p.margin.y();
                text.top += h;
            } else {
                image.top += (image.Height() - h) / 2;
            }
            break;
        case IconLayout::Right:
            if (p.hasText) {
                // The right edge is set first, as Width() still needs the old left edge. With text
                // from 0 to 100, a client width of 100, a margin of 3 and a 32 pixel icon, text
                // becomes 3 to 65 and the icon starts at 65.
                text.right = text.Width() - p.margin.x() - w;
                text.left = p.margin.x();
                image.left = p.clientWidth - p.margin.x() - w;
                image.top += (image.Height() - h) / 2;
            } else {
                image.left += (image.Width() - w) / 2;
            }
            break;
        case IconLayout::Over:
            break;
    }
    if (p.pressed && !p.checkBox) {
        image.Offset(p.pressedOffset);
    }
    return image;
}

}  // namespace ui::controls
