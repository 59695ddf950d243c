#pragma once

#include <QString>

class QWidget;

namespace ui::controls {

// Hands a local file or folder to the desktop's default application for it. When the desktop
// has none (no launcher, no file manager), a warning over `parent` (object name kCannotOpenName)
// names what could not be opened, with a button that copies its path, rather than a line on
// standard error nobody sees. Returns whether it was handed on.
bool OpenLocalPath(QWidget* parent, const QString& path);
inline constexpr const char* kCannotOpenName = "cannotOpen";

// The warning's text for `path`.
QString CannotOpenText(const QString& path);

}  // namespace ui::controls
