/*
 * Ties a list, a colour box, a pick button and a note together into one choice of page background.
 * Show fills them from a stored value and the chosen format, and keeps the format's refusal of
 * transparency for later reviews. Changes to the list or the box reach Review through their
 * signals, and it works out the enabling, colouring and texts anew from what the widgets hold;
 * Pick only writes to the box and the list and so ends there too. Word reads the choice back, and
 * is empty while Refused returns the colour box, so the two are to be read together.
 */
#include "ui/sheet/BackgroundChoice.h"

#include <optional>

#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>

#include "job/Transparency.h"
#include "settings/ConvertSettings.h"
#include "settings/ProfileKeys.h"
#include "settings/ProfileSettings.h"

namespace ui::sheet {
namespace {

constexpr const char* kRefusedStyle = "QLineEdit { background: #ffd8d8; color: #800000; }";

// The colour the box holds, when it holds one.
std::optional<int> TypedColour(const QLineEdit& box) {
    const std::optional<int> value =
        settings::BackgroundFromWord(box.text().trimmed().toStdString());
    // Transparency is an entry of the list, so its value does not count as a colour in the box.
    if (!value || *value == settings::kTransparentBackground) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// The four widgets are held by reference and must outlive this object, while the validator belongs
// to the colour box. The constructor does not review the state; Show does that once it has filled
// the widgets.
BackgroundChoice::BackgroundChoice(QComboBox& list, QLineEdit& colour, QPushButton& pick,
                                   QLabel& note, QObject* parent)
    : QObject(parent), list_(list), colour_(colour), pick_(pick), note_(note) {
    // Up to "#" and six hexadecimal digits can be typed; what is unfinished is refused.
    colour_.setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("#?[0-9A-Fa-f]{0,6}")), &colour_));
    colour_.setAccessibleName(QStringLiteral("Background colour"));
    colour_.setToolTip(QStringLiteral("The colour as #RRGGBB, e.g. #fff8e7"));
    colour_.setPlaceholderText(QStringLiteral("#RRGGBB"));
    pick_.setAccessibleName(QStringLiteral("Pick the background colour"));
    note_.setWordWrap(true);
    connect(&list_, &QComboBox::currentIndexChanged, this, &BackgroundChoice::Review);
    connect(&colour_, &QLineEdit::textChanged, this, &BackgroundChoice::Review);
    connect(&pick_, &QPushButton::clicked, this, &BackgroundChoice::Pick);
}

void BackgroundChoice::Show(int background, const common::formats::FormatRow* row) {
    formatRefusal_ = row ? QString::fromStdString(job::FormatTransparencyRefusal(*row)) : QString();
    // Single entries can be disabled through a QStandardItemModel, which a QComboBox has by
    // default; with another model the entry stays as it is.
    if (auto* model = qobject_cast<QStandardItemModel*>(list_.model())) {
        if (QStandardItem* item = model->item(kTransparent)) {
            item->setEnabled(formatRefusal_.isEmpty());
            item->setToolTip(formatRefusal_.isEmpty()
                                 ? QString()
                                 : formatRefusal_ + QStringLiteral(": pages are drawn on white"));
        }
    }
    // Transparent and white have entries of their own, so only another value fills the box; for
    // those two it is emptied.
    const bool colour =
        background != settings::kTransparentBackground && background != settings::kWhiteBackground;
    colour_.setText(colour ? QString::fromStdString(settings::BackgroundWord(background))
                           : QString());
    // A stored transparent background stays selected even where the format refuses it and the
    // entry is disabled, so Word still returns it.
    list_.setCurrentIndex(background == settings::kTransparentBackground ? kTransparent
                          : colour                                       ? kColour
                                                                         : kWhite);
    // The signals come only when the text or the index changes. If just the format differs from
    // the last call, neither does, and this call alone brings the note up to date.
    Review();
}

QString BackgroundChoice::Word() const {
    switch (list_.currentIndex()) {
        case kTransparent:
            return QString::fromLatin1(settings::kBackgroundTransparent);
        case kColour: {
            // The typed text is turned into its number and back, so the result has the settings'
            // spelling, not the user's.
            const std::optional<int> typed = TypedColour(colour_);
            return typed ? QString::fromStdString(settings::BackgroundWord(*typed)) : QString();
        }
        default:
            return QString::fromLatin1(settings::kBackgroundWhite);
    }
}

QWidget* BackgroundChoice::Refused() const {
    // Unfinished text counts only while the colour entry is selected; behind another entry it is
    // ignored.
    return list_.currentIndex() == kColour && !TypedColour(colour_) ? &colour_ : nullptr;
}

void BackgroundChoice::Review() {
    const bool colour = list_.currentIndex() == kColour;
    colour_.setEnabled(colour);
    pick_.setEnabled(colour);
    colour_.setStyleSheet(Refused() ? QString::fromLatin1(kRefusedStyle) : QString());
    QString note;
    // There is one note for all cases, and the format's refusal comes first; an unfinished colour
    // then still shows by the box's colouring.
    if (!formatRefusal_.isEmpty()) {
        note = formatRefusal_ + QStringLiteral(": pages are drawn on white");
    } else if (list_.currentIndex() == kTransparent) {
        note = QStringLiteral("True colour pages, neither resized nor rotated, keep it");
    } else if (Refused()) {
        note = QStringLiteral("Type the colour as #RRGGBB, or pick it");
    }
    note_.setText(note);
    note_.setStyleSheet(Refused() ? QStringLiteral("color: #b00000;") : QString());
    list_.setToolTip(formatRefusal_.isEmpty()
                         ? QStringLiteral("What the pages are drawn on")
                         : QStringLiteral("What the pages are drawn on; Transparent: ") +
                               formatRefusal_);
}

void BackgroundChoice::Pick() {
    const std::optional<int> typed = TypedColour(colour_);
    // fromRgb ignores the alpha bits, so the plain number gives an opaque colour; without a valid
    // one the dialog opens on white.
    const QColor start = typed ? QColor::fromRgb(QRgb(*typed)) : QColor(Qt::white);
    const QColor chosen =
        QColorDialog::getColor(start, list_.window(), QStringLiteral("Background colour"));
    // A cancelled dialog returns an invalid colour, and the box and the list stay as they were.
    if (!chosen.isValid()) {
        return;
    }
    colour_.setText(chosen.name());  // "#rrggbb"
    list_.setCurrentIndex(kColour);
}

}  // namespace ui::sheet
