#pragma once

#include <QObject>
#include <QString>

#include "common/OutputFormats.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui::sheet {

// The Output page's Background row: White, Transparent, or Colour with its #RRGGBB box and a
// Pick... button that opens the colour dialog. Transparent is offered only when the format chosen
// in the window carries transparency: otherwise its entry is disabled, and its tooltip and the
// note under the row say why (pages in such a format are drawn on white). A colour box that
// holds no #RRGGBB is refused, shown red.
class BackgroundChoice : public QObject {
    Q_OBJECT

public:
    enum Entry { kWhite = 0, kTransparent = 1, kColour = 2 };

    BackgroundChoice(QComboBox& list, QLineEdit& colour, QPushButton& pick, QLabel& note,
                     QObject* parent);

    // Shows `background` (0xRRGGBB or settings::kTransparentBackground) for the format of
    // `row` (null when no format is known: everything is offered).
    void Show(int background, const common::formats::FormatRow* row);

    // The profile's word for what is chosen ("white", "transparent" or "#rrggbb"); empty when
    // Colour is chosen and its box holds no colour.
    QString Word() const;
    // The colour box when it refuses what it holds, else null.
    QWidget* Refused() const;

private:
    void Review();
    void Pick();

    QComboBox& list_;
    QLineEdit& colour_;
    QPushButton& pick_;
    QLabel& note_;
    QString formatRefusal_;  // why the format carries no transparency; empty when it does
};

}  // namespace ui::sheet
