#pragma once

#include <QString>

#include <string_view>

class QWidget;

namespace ui::main {

// The Start button's caption with its Alt letter, for the plain words the job hands the window
// ("Start Converting", "Stop Converting"): the letter stays on "Converting", so one key both
// starts and stops.
QString StartButtonCaption(std::string_view words);

// The name a screen reader reads for each control of the main window, by control id; empty
// for an id the window does not have.
QString MainWindowAccessibleName(int controlId);

// Gives every control of the window its accessible name from the table above.
void NameMainWindowControls(QWidget& window);

}  // namespace ui::main
