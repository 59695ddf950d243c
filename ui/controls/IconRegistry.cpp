/*
 * Finds an icon by number in the program's resources. A valid SVG is preferred and becomes an icon
 * drawn at whatever size is requested; otherwise a PNG is loaded, and if that fails too the icon
 * is null.
 */
#include "ui/controls/IconRegistry.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QSvgRenderer>

#include "ui/controls/DrawnIconEngine.h"

#include "common/ProductWords.h"
#include "resources/icons/IconIds.h"

namespace ui::controls {

QSize IconRegistry::NaturalSize(int id) {
    switch (id) {
        case common::words::icon::kProgram:
        case common::words::icon::kStart:
        case common::words::icon::kStop:
            return {48, 48};
        case common::words::icon::kPreviousPage:
        case common::words::icon::kNextPage:
            return {16, 16};
        default:
            return {32, 32};
    }
}

QIcon IconRegistry::Load(int id) {
    const QSize size = NaturalSize(id);
    const QString svgPath = QString::fromStdString(resources::icons::IconResourcePath(id));
    if (QFile svgFile(svgPath); svgFile.open(QIODevice::ReadOnly)) {
        const QByteArray drawing = svgFile.readAll();
        // This renderer only checks the drawing; an invalid one falls through to the PNG.
        if (QSvgRenderer(drawing).isValid()) {
            // Drawn from the SVG at the pixels each screen asks for.
            return QIcon(new DrawnIconEngine(size, [drawing](QSize pixels) {
                QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
                // A new QImage has undefined contents, so it must be cleared first.
                image.fill(Qt::transparent);
                QSvgRenderer renderer(drawing);
                QPainter painter(&image);
                renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
                painter.end();
                return image;
            }));
        }
    }
    const QString pngPath = QStringLiteral(":/icons/%1.png").arg(id);
    QPixmap pixmap;
    if (QFile::exists(pngPath) && pixmap.load(pngPath)) {
        if (pixmap.size() != size) {
            // Forced to the exact natural size, even if the proportions change: 48 by 32 becomes
            // 32 by 32.
            pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return QIcon(pixmap);
    }
    return {};
}

}  // namespace ui::controls
