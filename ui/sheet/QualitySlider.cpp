#include "ui/sheet/QualitySlider.h"

#include <QLabel>
#include <QSlider>

namespace ui::sheet {
namespace {

constexpr int kMinimum = 1;
constexpr int kMaximum = 100;
constexpr int kPageStep = 10;
constexpr int kTickEvery = 10;

}  // namespace

void SetUpQualitySlider(QSlider& slider, QLabel& valueLabel, int storedValue) {
    slider.setPageStep(kPageStep);
    slider.setSingleStep(1);
    slider.setTickInterval(kTickEvery);
    slider.setRange(kMinimum, kMaximum);
    slider.setValue(storedValue);
    valueLabel.setText(QString::number(storedValue));
    // Every user action reports the position it leads to, also at the ends of the range.
    QObject::connect(&slider, &QAbstractSlider::actionTriggered, &valueLabel,
                     [&slider, &valueLabel](int) {
                         valueLabel.setText(QString::number(slider.sliderPosition()));
                     });
}

}  // namespace ui::sheet
