#pragma once

#include <QColor>
#include <QIcon>
#include <QPoint>
#include <QPushButton>
#include <QSize>

#include "ui/controls/PlaceImage.h"

class QPainter;

namespace ui::controls {

// A push button that paints itself: flat, lit while the pointer is over it, with an icon beside
// or above its caption and a grayed copy of that icon while disabled.
class CStyledButton : public QPushButton {
    Q_OBJECT

public:
    // Results of the setters.
    static constexpr int kDone = 0;
    static constexpr int kIconUnreadable = 1;
    static constexpr int kBadLayout = 4;

    explicit CStyledButton(QWidget* parent);
    ~CStyledButton() override;

    // Loads the icons with the given resource ids (0: none) and sets them. An id that cannot be
    // loaded gives a button without icon, and the result is still kDone.
    int SetIconIds(int activeId, int restingId);

    // Replaces every icon of the button. The active icon shows while hovered or pressed, and at
    // all times when there is no resting icon. kIconUnreadable when an icon has no picture to
    // measure (the button then holds no icon and is not repainted).
    int SetIcons(const QIcon& active, const QIcon& resting = QIcon());

    int SetIconLayout(int layout, bool repaint);
    int SetFlatEdge(bool on, bool repaint);
    int ResetColours(bool repaint);

    bool IsHovered() const { return hover_; }
    bool FlatEdge() const { return flatEdge_; }
    IconLayout Layout() const { return layout_; }
    bool HasIcon() const { return !active_.isNull(); }
    QSize ActiveIconSize() const { return activeSize_; }
    QIcon ActiveIcon() const { return active_; }
    QIcon RestingIcon() const { return resting_; }
    QIcon GrayIcon() const { return gray_; }

protected:
    // Drawing steps, in the order a paint runs them. Each gets the button's rectangle.
    virtual int PaintBackground(QPainter& painter, const QRect& rect);
    virtual int PaintFrame(QPainter& painter, const QRect& rect);
    virtual void PaintIcon(QPainter& painter, bool hasText, const QRect& item, QRect& text,
                           bool pressed, bool disabled);
    virtual void PaintCaption(QPainter& painter, const QString& caption, const QRect& item,
                              QRect& text, bool pressed, bool disabled);
    // The keyboard focus, drawn last over the rest while the button has it.
    virtual void PaintFocus(QPainter& painter, const QRect& rect);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ReleaseIcons();
    void TrackHover(const QPoint& position, bool leftButtonDown);
    void CancelHover();
    void HandOnFocus();

    bool hover_ = false;
    bool pressed_ = false;
    bool disabled_ = false;
    IconLayout layout_ = IconLayout::Left;
    bool flatEdge_ = true;
    QColor background_;  // the palette's, taken again when the palette changes
    QColor textColour_;
    QIcon gray_;
    QIcon active_;
    QSize activeSize_;
    QIcon resting_;
    QSize restingSize_;
    bool focusLostWhileDisabling_ = false;
};

}  // namespace ui::controls
