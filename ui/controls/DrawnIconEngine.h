#pragma once

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <functional>

namespace ui::controls {

// An icon whose pictures are drawn when they are asked for, at the device pixels of the screen
// that shows them: at a scale factor of 1.5 or 2 a 32-pixel icon is drawn 48 or 64 pixels wide
// rather than enlarged from its 32-pixel picture. Pictures drawn are kept for the next request.
class DrawnIconEngine : public QIconEngine {
public:
    // Draws the picture `pixels` in size (a null image: none).
    using Draw = std::function<QImage(QSize pixels)>;

    // `natural`: the size the icon is meant to be shown at, its one available size.
    DrawnIconEngine(QSize natural, Draw draw);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    // `size` is in device pixels (QIcon::pixmap multiplies it by the scale); the picture
    // carries `scale` as its device pixel ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override { return !draw_; }

private:
    QSize natural_;
    Draw draw_;
    QHash<QString, QPixmap> drawn_;  // by pixel size and mode
};

}  // namespace ui::controls
