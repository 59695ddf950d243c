#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace ui::dialog {

// Which edges of a control follow the far edges of a growing window: a left or right edge
// that follows moves with the window's right edge, a top or bottom edge with its bottom edge.
// Edges that do not follow keep their distance to the window's left or top edge.
struct Follow {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

inline constexpr Follow kStays{};                               // top-left corner
inline constexpr Follow kGrows{false, false, true, true};       // takes the extra room
inline constexpr Follow kTopRight{true, false, true, false};    // top-right corner
inline constexpr Follow kBottomLeft{false, true, false, true};  // bottom-left corner
inline constexpr Follow kBottomRight{true, true, true, true};   // bottom-right corner
inline constexpr Follow kAlongBottom{false, true, true, true};  // bottom edge, full width

// How far a following left or right edge moves, as a share of the window's growth in width: two
// controls side by side split the extra room where the edge between them moves by the same
// share (the list's right edge and the preview's left edge at 0.6 give the list 60 %).
struct WidthShare {
    double left = 1.0;
    double right = 1.0;
};

// Keeps controls placed from a dialog template in their places relative to the window's
// corners when the window is larger than the template. Qt's layouts place widgets by rows and
// columns; a template places them at fixed points, so each control here keeps its template
// rectangle and only the edges that follow move, by the window's growth.
class EdgeAnchors {
public:
    // `templateSize` is the window's size the controls' rectangles belong to.
    explicit EdgeAnchors(QSize templateSize = {}) : templateSize_(templateSize) {}

    // Takes the control's present rectangle as its place at the template size.
    void Add(QWidget* control, Follow follow, WidthShare share = {});

    // Places every control for a window of `size`; never smaller than the template.
    void Apply(QSize size) const;

private:
    struct Anchored {
        QPointer<QWidget> control;
        QRect place;
        Follow follow;
        WidthShare share;
    };
    QSize templateSize_;
    std::vector<Anchored> anchored_;
};

}  // namespace ui::dialog
