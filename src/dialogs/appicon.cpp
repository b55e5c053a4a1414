/*
 * Paints the program's icon from simple shapes on the first call and returns the kept image after
 * that.
 */
#include "dialogs/appicon.h"

#include <QPainter>
#include <QPainterPath>

QImage AppIcon()
{
    // Drawn once and kept: a shot, a line of geophones and a refracted ray.
    static QImage icon;
    if (icon.isNull()) {
        QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD9C89E));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        p.setBrush(QColor(0xB08850));
        p.drawRect(QRectF(2, 30, 60, 14));
        p.setBrush(QColor(0x7A5A30));
        QPainterPath bottom;
        bottom.addRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        QPainterPath lower;
        lower.addRect(QRectF(2, 44, 60, 18));
        // The lowest band, from y 44 to 62, is cut to the rounded outline so that it does not fill
        // the bottom corners.
        p.drawPath(bottom.intersected(lower));
        p.setBrush(QColor(0x2060C0));
        // Five triangles, 4 wide and 8 apart: the first spans x 22 to 26, the last 54 to 58.
        for (int i = 0; i < 5; ++i)
            p.drawPolygon(QPolygonF({QPointF(22 + 8 * i, 10), QPointF(26 + 8 * i, 10), QPointF(24 + 8 * i, 15)}));
        p.setBrush(QColor(0xD02020));
        p.drawEllipse(QPointF(9, 11), 4, 4);
        p.setPen(QPen(QColor(0xD02020), 2));
        p.drawPolyline(QPolygonF({QPointF(9, 12), QPointF(18, 44), QPointF(48, 44), QPointF(56, 12)}));
        // Ended before the assignment, because copying an image still being painted duplicates its
        // pixels instead of sharing them.
        p.end();
        icon = img;
    }
    return icon;
}
