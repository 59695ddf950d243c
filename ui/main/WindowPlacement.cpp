#include "ui/main/WindowPlacement.h"

#include <algorithm>

namespace ui::main {
namespace {

// How much of the window's top edge must lie on a screen for the window to be found and
// dragged from there.
constexpr int kGrip = 48;

QSize HeldWithin(QSize size, QSize minimum, QSize room) {
    return QSize(std::max(minimum.width(), std::min(size.width(), room.width())),
                 std::max(minimum.height(), std::min(size.height(), room.height())));
}

QRect CentredOn(const QRect& area, QSize size) {
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(area.center());
    // A window larger than the screen (its minimum) shows its top-left part.
    rect.moveTopLeft(QPoint(std::max(rect.left(), area.left()), std::max(rect.top(), area.top())));
    return rect;
}

}  // namespace

QRect StartRect(const settings::WindowPlace& saved, QSize minimum, const QList<QRect>& screens) {
    const QRect primary = screens.isEmpty() ? QRect(QPoint(0, 0), kFirstStartSize) : screens[0];
    if (saved.known) {
        const QRect left(saved.x, saved.y, saved.width, saved.height);
        const QRect topEdge(left.left(), left.top(), left.width(), 1);
        for (const QRect& screen : screens) {
            if (screen.intersected(topEdge).width() < std::min(kGrip, left.width())) {
                continue;
            }
            QRect rect(left.topLeft(), HeldWithin(left.size(), minimum, screen.size()));
            // Pulled back within the screen where it sticks out to the right or below.
            rect.moveLeft(std::max(screen.left(), std::min(rect.left(), screen.right() + 1 -
                                                                            rect.width())));
            rect.moveTop(std::max(screen.top(),
                                  std::min(rect.top(), screen.bottom() + 1 - rect.height())));
            return rect;
        }
    }
    return CentredOn(primary, HeldWithin(kFirstStartSize, minimum, primary.size()));
}

}  // namespace ui::main
