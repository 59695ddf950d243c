#pragma once

#include <QIcon>
#include <QSize>

namespace ui::controls {

// The program's icons by resource id (common::words::icon), read from the Qt resources
// ":/icons/<id>.svg" or ":/icons/<id>.png" and rendered at the size the program uses for them.
// An icon that is not among the resources is a null icon.
class IconRegistry {
public:
    // The size an icon is drawn at: 48 pixels for the program icon and the start and stop
    // marks, 32 for the others.
    static QSize NaturalSize(int id);

    // The icon at its natural size; its only pixmap has that size.
    static QIcon Load(int id);
};

}  // namespace ui::controls
