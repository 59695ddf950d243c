/*
 * Paints a push button without the base class's painting and keeps the state this needs: icons
 * with their measured sizes, palette colours and a hover flag. paintEvent runs the drawing steps
 * in a fixed order, and the caption's rectangle passes through them: PaintIcon takes the icon's
 * room out of it and PaintCaption centres the text in the rest. The mouse, focus and change
 * handlers do not draw; they alter state and ask for an update. Disabling a focused button passes
 * the keyboard focus on in two stages: focusOutEvent records the loss and changeEvent acts on it.
 */
#include "ui/controls/StyledButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>

#include "ui/controls/GrayIcon.h"
#include "ui/controls/IconRegistry.h"

namespace ui::controls {
namespace {

constexpr QPoint kImageMargin{3, 3};    // between the edge and an icon at the side or top
constexpr QPoint kPressedOffset{1, 1};  // how far icon and caption move while pressed

// The size of an icon's own picture: its largest pixmap. Empty when it has none.
QSize PictureSize(const QIcon& icon) {
    const QList<QSize> sizes = icon.availableSizes();
    QSize best;
    for (const QSize& size : sizes) {
        if (size.width() * size.height() > best.width() * best.height()) {
            best = size;
        }
    }
    return best;
}

}  // namespace

CStyledButton::CStyledButton(QWidget* parent) : QPushButton(parent) {
    // Without tracking, move events would come only while a mouse button is held, and TrackHover
    // would miss plain pointer movement inside the button.
    setMouseTracking(true);
    ResetColours(false);
}

CStyledButton::~CStyledButton() = default;

void CStyledButton::ReleaseIcons() {
    active_ = QIcon();
    resting_ = QIcon();
    gray_ = QIcon();
    activeSize_ = QSize();
    restingSize_ = QSize();
}

int CStyledButton::SetIconIds(int activeId, int restingId) {
    const QIcon active = activeId != 0 ? IconRegistry::Load(activeId) : QIcon();
    const QIcon resting = restingId != 0 ? IconRegistry::Load(restingId) : QIcon();
    return SetIcons(active, resting);
}

int CStyledButton::SetIcons(const QIcon& active, const QIcon& resting) {
    ReleaseIcons();
    // A null active icon is a valid way to remove the icons: the result is kDone, and a resting
    // icon passed with it is ignored.
    if (active.isNull()) {
        update();
        return kDone;
    }
    const QSize activeSize = PictureSize(active);
    if (activeSize.isEmpty()) {
        ReleaseIcons();
        return kIconUnreadable;
    }
    active_ = active;
    activeSize_ = activeSize;
    // The gray copy comes from the active icon alone, and PaintIcon prefers it for a disabled
    // button even where the resting icon would otherwise show.
    gray_ = MakeGrayIcon(active_, activeSize_);
    if (!resting.isNull()) {
        const QSize restingSize = PictureSize(resting);
        if (restingSize.isEmpty()) {
            ReleaseIcons();
            return kIconUnreadable;
        }
        resting_ = resting;
        restingSize_ = restingSize;
    }
    update();
    return kDone;
}

int CStyledButton::SetIconLayout(int layout, bool repaint) {
    if (layout < 0 || layout > static_cast<int>(IconLayout::Over)) {
        return kBadLayout;
    }
    layout_ = static_cast<IconLayout>(layout);
    if (repaint) {
        update();
    }
    return kDone;
}

int CStyledButton::SetFlatEdge(bool on, bool repaint) {
    flatEdge_ = on;
    if (repaint) {
        update();
    }
    return kDone;
}

int CStyledButton::ResetColours(bool repaint) {
    background_ = palette().color(QPalette::Button);
    textColour_ = palette().color(QPalette::ButtonText);
    if (repaint) {
        update();
    }
    return kDone;
}

int CStyledButton::PaintBackground(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, background_);
    return 0;
}

int CStyledButton::PaintFrame(QPainter& painter, const QRect& rect) {
    if (!flatEdge_ || (!pressed_ && !hover_)) {
        return 0;
    }
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    // The light falls from the top left: a hovered button looks raised, and a pressed one swaps
    // the two colours to look sunken, also while hovered.
    const QColor& topLeft = pressed_ ? shadow : highlight;
    const QColor& bottomRight = pressed_ ? highlight : shadow;
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width() - 1;
    const int bottom = rect.top() + rect.height() - 1;
    painter.save();
    painter.setPen(topLeft);
    // The top and left lines stop a pixel short, which leaves the top right and bottom left
    // corners to the other colour. In an 80 by 24 button the top line covers x 0 to 78 and the
    // right line stands at x 79.
    painter.drawLine(left, top, right - 1, top);
    painter.drawLine(left, top, left, bottom - 1);
    painter.setPen(bottomRight);
    painter.drawLine(right, top, right, bottom);
    painter.drawLine(left, bottom, right, bottom);
    painter.restore();
    return 0;
}

void CStyledButton::PaintIcon(QPainter& painter, bool hasText, const QRect& item, QRect& text,
                              bool pressed, bool disabled) {
    const bool showActive = pressed || hover_ || resting_.isNull();
    const QIcon& icon = showActive ? active_ : resting_;
    const QSize size = showActive ? activeSize_ : restingSize_;

    ImagePlacement placement;
    placement.layout = layout_;
    placement.margin = kImageMargin;
    placement.pressedOffset = kPressedOffset;
    placement.hasText = hasText;
    placement.pressed = pressed;
    placement.item = EdgeRect::From(item);
    placement.clientWidth = width();
    placement.iconWidth = size.width();
    placement.iconHeight = size.height();
    EdgeRect textEdges = EdgeRect::From(text);
    const EdgeRect image = PlaceImage(placement, textEdges);
    text = textEdges.ToQRect();

    // The icon's picture at the pixels of the screen the button is on.
    const QPoint at(image.left, image.top);
    // The size stays in widget units and the scale is passed beside it: a 32 pixel icon at scale
    // 1.5 asks for 48 device pixels.
    const qreal scale = painter.device()->devicePixelRatioF();
    if (!disabled) {
        painter.drawPixmap(at, icon.pixmap(size, scale));
    } else if (!gray_.isNull()) {
        painter.drawPixmap(at, gray_.pixmap(size, scale));
    } else {
        painter.drawPixmap(at, icon.pixmap(size, scale, QIcon::Disabled));
    }
}

void CStyledButton::PaintCaption(QPainter& painter, const QString& caption, const QRect& item,
                                 QRect& text, bool pressed, bool disabled) {
    Q_UNUSED(item);
    // PlaceImage moves only the icon when pressed, so the caption gets the same shift here.
    if (pressed) {
        text.translate(kPressedOffset);
    }
    const QRect frame = text;
    constexpr int kFlags = Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    const QFontMetrics metrics(font());
    // The height of 0xFFFF leaves room for wrapped lines, so only the width limits the text. The
    // width is kept at 1 or more because a wide icon can use up the whole frame.
    const QRect measured =
        metrics.boundingRect(QRect(0, 0, std::max(frame.width(), 1), 0xFFFF), kFlags, caption);
    // A pixel to spare: drawn into exactly the measured width, a caption with an Alt letter
    // can break onto a second line the rectangle does not hold.
    text = QRect(frame.topLeft(),
                 QSize(std::min(measured.width() + 2, std::max(frame.width(), 1)),
                       measured.height()));
    // Centres the block in what the icon left. A measured 40 by 15 in a frame of 85 by 30 gives a
    // 42 by 15 rectangle, moved by 21 and 7. A caption taller than the frame gets a negative shift
    // and sticks out at both ends.
    text.translate((frame.width() - text.width()) / 2, (frame.height() - text.height()) / 2);

    painter.save();
    // The light copy, one pixel right and down, must come first so that the dark text lies over it
    // and looks engraved.
    if (disabled) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(text.translated(1, 1), kFlags, caption);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(text, kFlags, caption);
    } else {
        painter.setPen(textColour_);
        painter.drawText(text, kFlags, caption);
    }
    painter.restore();
}

void CStyledButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // PaintFrame reads pressed_ instead of taking it as a parameter, so it must be fresh before
    // the drawing steps run.
    pressed_ = isDown();
    disabled_ = !isEnabled();

    const QRect item = rect();
    const QRect copy = item;
    PaintBackground(painter, copy);
    PaintFrame(painter, copy);

    const QString caption = text();
    QRect textRect = item;
    if (!active_.isNull()) {
        PaintIcon(painter, !caption.isEmpty(), item, textRect, pressed_, disabled_);
    }
    if (!caption.isEmpty()) {
        PaintCaption(painter, caption, item, textRect, pressed_, disabled_);
    }
    if (hasFocus()) {
        PaintFocus(painter, item);
    }
}

void CStyledButton::PaintFocus(QPainter& painter, const QRect& rect) {
    // A frame of the selection colour inside the edge, whatever the style draws (some styles
    // show the focus only after a key was pressed, some not on a flat button at all), so that
    // a button without a caption (an icon only) shows the focus as clearly as the others.
    painter.save();
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(2, 2, -3, -3));
    painter.restore();
}

// While the left button is held, hover can end but not begin: after dragging out, coming back
// lights the button only once a later move or enter event finds the left button up.
void CStyledButton::TrackHover(const QPoint& position, bool leftButtonDown) {
    // A press that began elsewhere and is dragged onto the button does not light it.
    if (leftButtonDown && !hover_) {
        return;
    }
    if (rect().contains(position)) {
        if (!hover_) {
            hover_ = true;
            update();
        }
        return;
    }
    CancelHover();
}

void CStyledButton::CancelHover() {
    if (hover_) {
        hover_ = false;
        update();
    }
}

void CStyledButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    const bool leftDown = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    TrackHover(event->position().toPoint(), leftDown);
}

void CStyledButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    CancelHover();
}

void CStyledButton::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    TrackHover(event->position().toPoint(), (event->buttons() & Qt::LeftButton) != 0);
}

void CStyledButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click is a click of its own.
    mousePressEvent(event);
}

void CStyledButton::focusOutEvent(QFocusEvent* event) {
    // Qt takes the focus from a button being disabled before it sends EnabledChange, so a disabled
    // state here is noted for HandOnFocus, which runs on that event.
    if (!isEnabled()) {
        focusLostWhileDisabling_ = true;
    }
    QPushButton::focusOutEvent(event);
    CancelHover();
}

void CStyledButton::HandOnFocus() {
    QWidget* dialog = parentWidget();
    const bool stillFocused = dialog != nullptr && window()->focusWidget() == this;
    if (!focusLostWhileDisabling_ && !stillFocused) {
        return;
    }
    focusLostWhileDisabling_ = false;
    if (dialog == nullptr) {
        return;
    }
    // Qt already moved the focus along the tab chain when there was a next tab stop; when
    // there was none the focus goes to the dialog itself.
    QWidget* now = window()->focusWidget();
    if (now == nullptr || now == this) {
        // The focus chain is a ring through the whole window, so the walk ends when it returns to
        // this button, and isAncestorOf keeps it within the parent widget.
        QWidget* next = nextInFocusChain();
        while (next != nullptr && next != this) {
            if (next->isEnabled() && next->isVisible() &&
                (next->focusPolicy() & Qt::TabFocus) != 0 && dialog->isAncestorOf(next)) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
            next = next->nextInFocusChain();
        }
        dialog->setFocus(Qt::OtherFocusReason);
    }
}

void CStyledButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    switch (event->type()) {
        case QEvent::EnabledChange:
            if (!isEnabled()) {
                HandOnFocus();
                CancelHover();
            }
            break;
        case QEvent::PaletteChange:
            ResetColours(true);
            break;
        case QEvent::ActivationChange:
            // Another window can become active while the pointer stays over the button, with no
            // leave event to end the hover.
            if (!isActiveWindow()) {
                CancelHover();
            }
            break;
        default:
            break;
    }
}

bool CStyledButton::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange) {
        // The base class goes first so that the palette is read after Qt has dealt with the event.
        const bool handled = QPushButton::event(event);
        ResetColours(true);
        return handled;
    }
    return QPushButton::event(event);
}

}  // namespace ui::controls
