/*
 * Draws icon pictures on demand through a supplied function and keeps the results. Painting and
 * plain pixmap requests both end in scaledPixmap, which looks for a kept picture, draws one if
 * needed, grays it for the disabled mode and stores it.
 */
#include "ui/controls/DrawnIconEngine.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <utility>

#include "ui/controls/GrayIcon.h"

namespace ui::controls {

namespace {

// Pictures kept per icon: a few sizes at a few scale factors, in two modes.
constexpr qsizetype kKeptLimit = 16;

}  // namespace

DrawnIconEngine::DrawnIconEngine(QSize natural, Draw draw)
    : natural_(natural), draw_(std::move(draw)) {}

void DrawnIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                            QIcon::State state) {
    // A 32-pixel rectangle at scale 1.5 asks for 48 device pixels; without a device the scale is
    // 1.
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
    const QSize pixels(static_cast<int>(std::lround(rect.width() * scale)),
                       static_cast<int>(std::lround(rect.height() * scale)));
    painter->drawPixmap(rect, scaledPixmap(pixels, mode, state, scale));
}

QSize DrawnIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    return size;
}

QPixmap DrawnIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap DrawnIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                                      qreal scale) {
    if (!draw_ || size.isEmpty()) {
        return {};
    }
    // The selected and active looks are the normal one; disabled is the program's own gray.
    const bool gray = mode == QIcon::Disabled;
    // The scale is part of the key because the kept pixmap carries it as its ratio: 48 pixels at
    // 1.5 and at 1 are separate entries.
    const QString key =
        QStringLiteral("%1x%2:%3@%4").arg(size.width()).arg(size.height()).arg(gray).arg(scale);
    if (const auto kept = drawn_.constFind(key); kept != drawn_.constEnd()) {
        return kept.value();
    }
    QImage image = draw_(size);
    // A failed drawing is not kept, so the next request tries again.
    if (image.isNull()) {
        return {};
    }
    if (gray) {
        image = MakeGrayImage(image);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(scale);
    // When 16 pictures are held, all are dropped before the next goes in; they are simply redrawn
    // when asked for.
    if (drawn_.size() >= kKeptLimit) {
        drawn_.clear();
    }
    drawn_.insert(key, pixmap);
    return pixmap;
}

QList<QSize> DrawnIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    return {natural_};
}

QIconEngine* DrawnIconEngine::clone() const {
    // The clone shares no kept pictures and starts empty.
    return new DrawnIconEngine(natural_, draw_);
}

QString DrawnIconEngine::key() const {
    return QStringLiteral("DrawnIconEngine");
}

}  // namespace ui::controls
