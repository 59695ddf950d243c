#pragma once

#include <QIcon>
#include <QSize>

namespace ui::controls {

// The program's icons by resource id (common::words::icon), read from the Qt resources
// ":/icons/<id>.svg" or ":/icons/<id>.png". An SVG icon is drawn at the device pixels it is shown
// at (DrawnIconEngine), so it stays sharp at any scale factor; a PNG one is scaled to the size
// the program uses. An icon that is not among the resources is a null icon.
class IconRegistry {
public:
    // The size an icon is drawn at: 48 pixels for the program icon and the start and stop
    // marks, 16 for the preview's page arrows, 32 for the others.
    static QSize NaturalSize(int id);

    // The icon; its one available size is its natural size.
    static QIcon Load(int id);
};

}  // namespace ui::controls
