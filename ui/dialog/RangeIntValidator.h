#pragma once

#include <QIntValidator>

namespace ui::dialog {

// Whole numbers from `bottom` to `top` typed into a box. Typing stays free while a number is
// on its way (a "9" on the way to "96"); when the box is left, or the caller asks for fixup,
// a number outside the range becomes the nearest end of it. Text that is no number at all
// cannot be typed.
class ClampingIntValidator : public QIntValidator {
    Q_OBJECT

public:
    ClampingIntValidator(int bottom, int top, QObject* parent);

    void fixup(QString& input) const override;

    // The number as the box should hand it on, in plain digits: the text when acceptable,
    // fixed up otherwise, and empty when even that gives no number in range.
    QString Accepted(QString text) const;
};

}  // namespace ui::dialog
