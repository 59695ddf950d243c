#pragma once

#include <QValidator>

namespace ui::dialog {

// Whole numbers from `bottom` to `top` (both at least 0) typed into a box, in plain digits.
// Typing stays free while a number is on its way (a "9" on the way to "96"), and every key
// that could not lead to a number in the range is refused where it is typed: a "0" first, a
// digit too many. Nothing is changed behind the user's back: a number left unfinished stays
// as typed and is not Acceptable, so the box's owner refuses it.
class RangeIntValidator : public QValidator {
    Q_OBJECT

public:
    RangeIntValidator(int bottom, int top, QObject* parent);

    State validate(QString& input, int& position) const override;

    int Top() const { return top_; }

    // The number when the text is one in the range, in plain digits; empty otherwise.
    QString Accepted(const QString& text) const;

private:
    int bottom_;
    int top_;
};

}  // namespace ui::dialog
