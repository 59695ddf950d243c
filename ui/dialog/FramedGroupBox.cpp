/*
 * Paints a group box's frame and title itself. The title's rectangle and the visible title
 * siblings are cut out of the clip region before the line is drawn, so the line stops at them and
 * nothing has to be painted over it. Painting and DialogBuilder's search for title check boxes
 * both take the line's height from FrameTop, so they agree.
 */
#include "ui/dialog/FramedGroupBox.h"

#include <qdrawutil.h>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QStyle>

namespace ui::dialog {
namespace {

constexpr int kTitleIndent = 8;   // from the frame's left edge to the title's gap
constexpr int kTitlePadding = 2;  // free space either side of the title

}  // namespace

FramedGroupBox::FramedGroupBox(QWidget* parent) : QGroupBox(parent) {}

void FramedGroupBox::AddTitleWidget(QWidget* sibling) {
    titleWidgets_.append(sibling);
    update();
}

int FramedGroupBox::FrameTop() const {
    return fontMetrics().height() / 2;
}

QRect FramedGroupBox::TitleRect() const {
    if (title().isEmpty()) {
        return {};
    }
    const QFontMetrics metrics = fontMetrics();
    // The oversized rectangle leaves the text unconstrained, and the flag keeps the "&" mark out
    // of the width, as when drawing.
    const int textWidth =
        metrics.boundingRect(QRect(0, 0, 0xFFFF, 0xFFFF), Qt::TextShowMnemonic, title()).width();
    return {kTitleIndent, 0, textWidth + 2 * kTitlePadding, metrics.height()};
}

void FramedGroupBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QRegion frameArea(rect());
    const QRect titleRect = TitleRect();
    if (!titleRect.isEmpty()) {
        frameArea -= titleRect;
    }
    for (const QWidget* sibling : titleWidgets_) {
        if (!sibling->isHidden()) {
            // Siblings are placed in the parent's coordinates, painting uses the box's own.
            frameArea -= QRect(mapFromParent(sibling->pos()), sibling->size());
        }
    }

    // An etched line, as dialog frames have always been drawn, whatever the widget style.
    painter.save();
    painter.setClipRegion(frameArea);
    qDrawShadeRect(&painter, rect().adjusted(0, FrameTop(), 0, 0), palette(), true, 1, 0);
    // Lifts the clip, which would otherwise cut away the title.
    painter.restore();

    if (!titleRect.isEmpty()) {
        style()->drawItemText(&painter, titleRect.adjusted(kTitlePadding, 0, 0, 0),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                              isEnabled(), title(), QPalette::WindowText);
    }
}

}  // namespace ui::dialog
