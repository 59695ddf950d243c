#pragma once

#include <QLabel>

namespace ui::controls {

// A one-line label that never cuts its text off: when the text is wider than the label it ends
// in "…", and the whole text is the tooltip. text() is always the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // Sets the text and, as the tooltip, the same text.
    void SetWholeText(const QString& text);
    // The text as drawn at the label's present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui::controls
