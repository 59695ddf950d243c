#pragma once

#include <QPoint>
#include <QRect>

namespace ui::controls {

// Where an icon goes against a button's caption.
enum class IconLayout : int {
    Left = 0,   // icon left of the text
    Above = 1,  // icon above the text
    Right = 2,  // icon right of the text
    Over = 3,   // icon and text overlap
};

// A rectangle by its edges, with right and bottom outside it: width = right - left.
struct EdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    void Offset(QPoint by) {
        left += by.x();
        right += by.x();
        top += by.y();
        bottom += by.y();
    }
    QRect ToQRect() const { return {left, top, Width(), Height()}; }
    static EdgeRect From(const QRect& rect) {
        return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    }
    friend bool operator==(const EdgeRect&, const EdgeRect&) = default;
};

struct ImagePlacement {
    IconLayout layout = IconLayout::Left;
    QPoint margin{3, 3};         // gap between the button edge and an icon at the side or top
    QPoint pressedOffset{1, 1};  // shift of icon and text while pressed
    bool hasText = false;
    bool pressed = false;
    bool checkBox = false;  // check-box buttons do not shift when pressed
    EdgeRect item;          // the button's rectangle
    int clientWidth = 0;    // the button's client width
    int iconWidth = 0;
    int iconHeight = 0;
};

// The rectangle whose top-left corner is where the icon is drawn. Moves the edges of text (the
// caption's rectangle) to make room for the icon. Halvings round toward zero.
EdgeRect PlaceImage(const ImagePlacement& placement, EdgeRect& text);

}  // namespace ui::controls
