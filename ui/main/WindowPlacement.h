#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include "settings/ProfileSettings.h"

namespace ui::main {

// The main window's size on its first start: ten rows of the list and a preview one can read.
inline constexpr QSize kFirstStartSize{960, 600};

// Where the main window opens, as its inner rectangle in screen pixels. `screens` are the
// screens' available areas (without panels), the first the primary one. The place it was left
// at is kept when it still lies on a screen, made no smaller than `minimum` nor larger than that
// screen; otherwise, and on the first start, the window opens centred on the primary screen at
// the first start size, held within the screen.
QRect StartRect(const settings::WindowPlace& saved, QSize minimum, const QList<QRect>& screens);

}  // namespace ui::main
