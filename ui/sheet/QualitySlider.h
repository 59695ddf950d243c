#pragma once

class QLabel;
class QSlider;

namespace ui::sheet {

// Prepares a quality slider: range 1..100, steps of 1 for the arrow keys and 10 for a page, a
// tick every 10, positioned at the stored value (which the slider holds inside its range). The
// value label shows the stored value as it is, and then the slider's position after every
// step, drag or key the user makes.
void SetUpQualitySlider(QSlider& slider, QLabel& valueLabel, int storedValue);

}  // namespace ui::sheet
