#include "ui/dialog/ClampingIntValidator.h"

#include <algorithm>

namespace ui::dialog {

ClampingIntValidator::ClampingIntValidator(int bottom, int top, QObject* parent)
    : QIntValidator(bottom, top, parent) {}

void ClampingIntValidator::fixup(QString& input) const {
    bool isNumber = false;
    const qlonglong value = input.trimmed().toLongLong(&isNumber);
    if (isNumber) {
        input = QString::number(std::clamp<qlonglong>(value, bottom(), top()));
    }
}

QString ClampingIntValidator::Accepted(QString text) const {
    int position = 0;
    if (validate(text, position) != Acceptable) {
        fixup(text);
        position = 0;
        if (validate(text, position) != Acceptable) {
            return {};
        }
    }
    // Plain digits, whatever sign or zeros led the typed text ("+096").
    return QString::number(text.trimmed().toLongLong());
}

}  // namespace ui::dialog
