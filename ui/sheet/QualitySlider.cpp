#include "ui/sheet/QualitySlider.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

namespace ui::sheet {
namespace {

constexpr int kMinimum = 1;
constexpr int kMaximum = 100;
constexpr int kPageStep = 10;
constexpr int kTickEvery = 10;

}  // namespace

QualityNumberBox::QualityNumberBox(QSlider& slider)
    : QSpinBox(slider.parentWidget()), slider_(slider) {
    setObjectName(QString::fromLatin1(kQualityNumberName));
    setRange(slider.minimum(), slider.maximum());
    setSingleStep(slider.singleStep());
    setValue(slider.value());
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // What is typed moves the slider as it is typed; left out of range, it ends at the nearest end.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setAccessibleName(slider.accessibleName().isEmpty() ? QStringLiteral("Quality")
                                                        : slider.accessibleName());
    setEnabled(slider.isEnabled());
    connect(&slider, &QSlider::valueChanged, this, [this](int value) {
        if (this->value() != value) {
            setValue(value);
        }
    });
    connect(this, &QSpinBox::valueChanged, &slider, [this](int value) {
        if (slider_.value() != value) {
            // As a user's step on the slider: its own followers (the value label) hear of it.
            slider_.setSliderPosition(value);
            slider_.triggerAction(QAbstractSlider::SliderMove);
        }
    });
    slider.installEventFilter(this);
    QWidget::setTabOrder(&slider, this);
}

QValidator::State QualityNumberBox::validate(QString& input, int& position) const {
    const QString digits = input.trimmed();
    if (digits.isEmpty()) {
        return QValidator::Intermediate;
    }
    bool number = false;
    const int value = digits.toInt(&number);
    if (!number || digits.size() > 6 || digits.startsWith(QLatin1Char('+'))) {
        return QValidator::Invalid;
    }
    // A number beyond the range is let in, to be taken as the nearest end when the box is left.
    return value >= minimum() && value <= maximum() ? QSpinBox::validate(input, position)
                                                    : QValidator::Intermediate;
}

void QualityNumberBox::fixup(QString& input) const {
    bool number = false;
    const int value = input.trimmed().toInt(&number);
    input = QString::number(number ? std::clamp(value, minimum(), maximum()) : this->value());
}

bool QualityNumberBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &slider_ && event->type() == QEvent::EnabledChange) {
        setEnabled(slider_.isEnabled());
    }
    return QSpinBox::eventFilter(watched, event);
}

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
    // The number box takes the label's place: below the slider's middle, where the slider gives
    // up the room it does not draw in, or at its right end when the label was there.
    auto* box = new QualityNumberBox(slider);
    const QRect label = valueLabel.geometry();
    QRect track = slider.geometry();
    QRect place(QPoint(0, 0), box->sizeHint());
    if (label.top() >= track.center().y()) {
        track.setHeight(std::min(track.height(), slider.sizeHint().height()));
        slider.setGeometry(track);
        place.moveCenter(QPoint(label.center().x(), 0));
        place.moveTop(track.bottom() + 1);
    } else {
        place.moveCenter(QPoint(0, track.center().y()));
        place.moveLeft(track.right() + 3);
    }
    box->setGeometry(place);
    // Made after the page may have been shown: shown with it.
    box->show();
    valueLabel.hide();
}

}  // namespace ui::sheet
