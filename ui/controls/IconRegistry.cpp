#include "ui/controls/IconRegistry.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QSvgRenderer>

#include "common/ProductWords.h"
#include "resources/icons/IconIds.h"

namespace ui::controls {

QSize IconRegistry::NaturalSize(int id) {
    switch (id) {
        case common::words::icon::kProgram:
        case common::words::icon::kStart:
        case common::words::icon::kStop:
            return {48, 48};
        default:
            return {32, 32};
    }
}

QIcon IconRegistry::Load(int id) {
    const QSize size = NaturalSize(id);
    const QString svgPath = QString::fromStdString(resources::icons::IconResourcePath(id));
    if (QFile::exists(svgPath)) {
        QSvgRenderer renderer(svgPath);
        if (renderer.isValid()) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
            painter.end();
            return QIcon(QPixmap::fromImage(image));
        }
    }
    const QString pngPath = QStringLiteral(":/icons/%1.png").arg(id);
    QPixmap pixmap;
    if (QFile::exists(pngPath) && pixmap.load(pngPath)) {
        if (pixmap.size() != size) {
            pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return QIcon(pixmap);
    }
    return {};
}

}  // namespace ui::controls
