/*
 * Shortens the text only while painting, so the stored text stays whole and the cut follows the
 * label's width at each repaint.
 */
#include "ui/controls/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace ui::controls {

void ElidedLabel::SetWholeText(const QString& text) {
    setText(text);
    setToolTip(text);
}

QString ElidedLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Replaces QLabel's own drawing, which would clip the text.
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

}  // namespace ui::controls
