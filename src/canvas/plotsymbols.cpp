#include "canvas/plotsymbols.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cstdlib>

namespace Utilities {

namespace {

// Farther from the origin than any device reaches; the painter works exactly
// within it.
constexpr std::int64_t kReach = 16'000'000;

// Ends of a bar far off the picture are pulled in to the reach; a bar longer
// than any device is clipped anyway.
int edge(std::int64_t v)
{
    return static_cast<int>(std::clamp(v, -kReach, kReach));
}

// Outlines in the figure's own units; scaled at every draw so that one
// outline serves any size.
const QPolygonF& figure(std::int32_t kind)
{
    static const QPolygonF star({{0, -2.9}, {0.7, -0.7}, {2.98, -0.7}, {1.14, 0.66}, {1.84, 2.86},
                                 {0, 1.5}, {-1.84, 2.86}, {-1.14, 0.66}, {-2.98, -0.7}, {-0.7, -0.7}});
    static const QPolygonF upTriangle({{-0.5, -0.2887}, {0.5, -0.2887}, {0, 0.7113}});
    static const QPolygonF downTriangle({{-0.5, 0.2887}, {0.5, 0.2887}, {0, -0.7113}});
    static const QPolygonF upBaseTriangle({{-0.5, 0}, {0.5, 0}, {0, -1}});
    static const QPolygonF upApexTriangle({{-0.5, -1}, {0.5, -1}, {0, 0}});
    static const QPolygonF downApexTriangle({{-0.5, 1}, {0.5, 1}, {0, 0}});
    switch (kind) {
    case 3: return star;
    case 5: return upTriangle;
    case 6: return downTriangle;
    case 7: return upBaseTriangle;
    case 8: return upApexTriangle;
    default: return downApexTriangle;
    }
}

QColor currentColour(const QPainter& g)
{
    return g.pen().color();
}

void setColour(QPainter& g, const QColor& c)
{
    QPen pen = g.pen();
    pen.setColor(c);
    g.setPen(pen);
}

// The outline of the size-by-size square at (left, top), on its outer pixels.
void outlineSquare(QPainter& g, std::int32_t left, std::int32_t top, std::int32_t size)
{
    if (size <= 1) {
        g.drawPoint(left, top);
        return;
    }
    g.drawRect(left, top, size - 1, size - 1);
}

// The outline of a figure scaled by scale about (x, y).
QPolygonF placedFigure(std::int32_t kind, double scale, std::int32_t x, std::int32_t y)
{
    const QPolygonF& outline = figure(kind);
    QPolygonF placed;
    placed.reserve(outline.size());
    for (const QPointF& p : outline)
        placed << QPointF(x + p.x() * scale, y + p.y() * scale);
    return placed;
}

// Whether kind is drawn as a figure, and at what scale and border width for
// a symbol size across.
bool figureKind(std::int32_t kind, std::int32_t size, double& scale, double& borderWidth)
{
    if (kind == 3) {
        scale = size / 6.0;
        borderWidth = 0.5 * size / 6.0;
        return true;
    }
    if (kind >= 5 && kind <= 9) {
        scale = size;
        borderWidth = 0.1 * size;
        return true;
    }
    return false;
}

// The pen that outlines a figure: no miter spikes beyond a sharp apex.
QPen figurePen(const QColor& border, double borderWidth)
{
    QPen pen(border);
    pen.setWidthF(borderWidth);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

// A scaled figure filled in the current colour and outlined in border.
void drawFigure(QPainter& g, std::int32_t kind, double scale, double borderWidth, std::int32_t x, std::int32_t y,
                const QColor& border)
{
    const QPolygonF placed = placedFigure(kind, scale, x, y);

    // Only the pen and brush change, and only they are put back: a whole
    // save and restore of the painter costs more than the drawing on a
    // spread of many geophones.
    const QPen saved = g.pen();
    const QBrush savedBrush = g.brush();
    g.setBrush(saved.color());
    g.setPen(figurePen(border, borderWidth));
    g.drawPolygon(placed);
    g.setPen(saved);
    g.setBrush(savedBrush);
}

// Whether a symbol of half size half at (x, y) lies within the reach
// drawing works in: one off every device, or larger than any, is not drawn.
bool withinReach(std::int32_t half, std::int32_t x, std::int32_t y)
{
    return half >= 0 && half <= kReach && std::llabs(x) <= kReach && std::llabs(y) <= kReach;
}

} // namespace

void drawSymbol(QPainter& g, std::int32_t kind, std::int32_t half, bool filled, std::int32_t x, std::int32_t y,
                const QColor& color)
{
    if (!withinReach(half, x, y))
        return;
    const std::int32_t size = 2 * half + 1;
    const std::int32_t left = x - half, top = y - half;
    switch (kind) {
    case 0:
        if (filled) {
            g.fillRect(left, top, size, size, currentColour(g));
            setColour(g, color);
        }
        outlineSquare(g, left, top, size);
        break;
    case 1: {
        g.save();
        g.setBrush(filled ? QBrush(currentColour(g)) : QBrush(Qt::NoBrush));
        // A hairline: the border is half a pixel at any resolution.
        QPen pen(filled ? color : currentColour(g));
        pen.setWidth(0);
        g.setPen(pen);
        g.drawEllipse(QRectF(left, top, size - 1, size - 1));
        g.restore();
        break;
    }
    case 2:
        if (filled)
            setColour(g, color);
        outlineSquare(g, left, top, size);
        break;
    default: {
        double scale = 0, borderWidth = 0;
        if (figureKind(kind, size, scale, borderWidth))
            drawFigure(g, kind, scale, borderWidth, x, y, color);
        break;
    }
    }
}

std::int32_t symbolReach(std::int32_t half)
{
    // The triangles reach a whole size from their point, their borders a
    // little more.
    return 2 * (2 * std::max(half, 0) + 1) + 2;
}

bool symbolSetsColour(std::int32_t kind, bool filled)
{
    return filled && (kind == 0 || kind == 2);
}

namespace {

template <typename Lines>
void withUnitPen(QPainter& g, Lines lines)
{
    const QPen saved = g.pen();
    QPen pen = saved;
    pen.setWidth(1);
    g.setPen(pen);
    lines();
    g.setPen(saved);
}

} // namespace

void drawErrorBar(QPainter& g, std::int32_t x, std::int32_t y, std::int32_t half)
{
    withUnitPen(g, [&] {
        const int top = edge(std::int64_t(y) - half), bottom = edge(std::int64_t(y) + half);
        g.drawLine(edge(x), top, edge(x), bottom);
        g.drawLine(edge(std::int64_t(x) - 2), top, edge(std::int64_t(x) + 2), top);
        g.drawLine(edge(std::int64_t(x) - 2), bottom, edge(std::int64_t(x) + 2), bottom);
    });
}

void drawErrorXBar(QPainter& g, std::int32_t x, std::int32_t y, std::int32_t half)
{
    withUnitPen(g, [&] {
        const int left = edge(std::int64_t(x) - half), right = edge(std::int64_t(x) + half);
        g.drawLine(left, edge(y), right, edge(y));
        g.drawLine(left, edge(std::int64_t(y) - 2), left, edge(std::int64_t(y) + 2));
        g.drawLine(right, edge(std::int64_t(y) - 2), right, edge(std::int64_t(y) + 2));
    });
}

} // namespace Utilities
