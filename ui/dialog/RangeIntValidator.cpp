#include "ui/dialog/RangeIntValidator.h"

namespace ui::dialog {

RangeIntValidator::RangeIntValidator(int bottom, int top, QObject* parent)
    : QValidator(parent), bottom_(bottom), top_(top) {}

QValidator::State RangeIntValidator::validate(QString& input, int& /*position*/) const {
    if (input.isEmpty()) {
        return Intermediate;
    }
    if (input.size() > 9) {
        return Invalid;
    }
    for (const QChar c : input) {
        if (!c.isDigit() || c.unicode() > '9') {
            return Invalid;
        }
    }
    // No number in the range is written with a leading zero (but 0 itself).
    if (input.size() > 1 && input.front() == QLatin1Char('0')) {
        return Invalid;
    }
    const long long value = input.toLongLong();
    if (value >= bottom_ && value <= top_) {
        return Acceptable;
    }
    if (value == 0) {
        return Invalid;
    }
    // More digits could still reach the range: value followed by k digits lies in
    // [value * 10^k, value * 10^k + 10^k - 1].
    long long low = value;
    long long span = 1;
    while (low <= top_) {
        low *= 10;
        span *= 10;
        const long long high = low + span - 1;
        if (high >= bottom_ && low <= top_) {
            return Intermediate;
        }
    }
    return Invalid;
}

QString RangeIntValidator::Accepted(const QString& text) const {
    QString copy = text.trimmed();
    int position = 0;
    if (validate(copy, position) != Acceptable) {
        return {};
    }
    return QString::number(copy.toLongLong());
}

}  // namespace ui::dialog
