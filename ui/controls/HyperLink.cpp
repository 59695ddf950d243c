/*
 * Shows a label as a web link. Pointer events and successful opening change two flags, and
 * UpdateLook turns these into underline and colour.
 */
#include "ui/controls/HyperLink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace ui::controls {

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    UpdateLook();
}

void CHyperLink::SetUrl(const QString& url) {
    url_ = url;
    setToolTip(url);
}

bool CHyperLink::Open() {
    if (url_.isEmpty()) {
        return false;
    }
    // On failure a beep is the only sign, and the link keeps its unvisited colour if it had it.
    if (!QDesktopServices::openUrl(QUrl(url_))) {
        QApplication::beep();
        return false;
    }
    visited_ = true;
    UpdateLook();
    return true;
}

void CHyperLink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    hovered_ = true;
    UpdateLook();
}

void CHyperLink::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    hovered_ = false;
    UpdateLook();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The label that got the press also gets the release, even outside it; dragging off before
    // letting go therefore cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Open();
    }
}

void CHyperLink::UpdateLook() {
    QFont linkFont = font();
    linkFont.setUnderline(hovered_);
    setFont(linkFont);
    QPalette colours = palette();
    const QColor colour =
        visited_ ? colours.color(QPalette::LinkVisited) : colours.color(QPalette::Link);
    // Only WindowText is overwritten; the Link and LinkVisited colours stay in the palette for the
    // next call to read.
    colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
}

}  // namespace ui::controls
