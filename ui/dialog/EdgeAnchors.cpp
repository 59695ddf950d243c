/*
 * Add records a control's rectangle, and Apply works out each new place from that record, not from
 * the present geometry, so rounding does not pile up over many resizes and a shrinking window
 * brings the controls back.
 */
#include "ui/dialog/EdgeAnchors.h"

#include <algorithm>

namespace ui::dialog {

void EdgeAnchors::Add(QWidget* control, Follow follow, WidthShare share) {
    if (control != nullptr) {
        anchored_.push_back({control, control->geometry(), follow, share});
    }
}

void EdgeAnchors::Apply(QSize size) const {
    const int dx = std::max(0, size.width() - templateSize_.width());
    const int dy = std::max(0, size.height() - templateSize_.height());
    for (const Anchored& entry : anchored_) {
        // The QPointer becomes null when the control is deleted.
        if (entry.control == nullptr) {
            continue;
        }
        QRect place = entry.place;
        // With dx 101 and a share of 0.6, 60.6 + 0.5 is cut to 61.
        const auto moved = [dx](double share) { return static_cast<int>(dx * share + 0.5); };
        place.setLeft(place.left() + (entry.follow.left ? moved(entry.share.left) : 0));
        place.setTop(place.top() + (entry.follow.top ? dy : 0));
        place.setRight(place.right() + (entry.follow.right ? moved(entry.share.right) : 0));
        place.setBottom(place.bottom() + (entry.follow.bottom ? dy : 0));
        entry.control->setGeometry(place);
    }
}

}  // namespace ui::dialog
