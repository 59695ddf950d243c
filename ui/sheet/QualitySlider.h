#pragma once

#include <QSpinBox>

class QLabel;
class QSlider;

namespace ui::sheet {

// Prepares a quality slider: range 1..100, steps of 1 for the arrow keys and 10 for a page, a
// tick every 10, positioned at the stored value (which the slider holds inside its range). The
// value label shows the stored value as it is, and then the slider's position after every
// step, drag or key the user makes. A number box (QualityNumberBox, object name
// kQualityNumberName) takes the label's place: the value can be typed as well as slid to.
void SetUpQualitySlider(QSlider& slider, QLabel& valueLabel, int storedValue);
inline constexpr const char* kQualityNumberName = "qualityNumber";

// The number box beside a slider, tied to it both ways: it shows the slider's value, and a
// value typed into it moves the slider. A typed value beyond the slider's range is taken as the
// nearest end of the range rather than refused. It is usable while the slider is, and goes in
// the Tab order right after it.
class QualityNumberBox : public QSpinBox {
    Q_OBJECT

public:
    explicit QualityNumberBox(QSlider& slider);

    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSlider& slider_;
};

}  // namespace ui::sheet
