#pragma once
// Point symbols and error bars of the plots.  The painter's pen colour is the
// "current colour": it fills a symbol, and the colour argument outlines it.

#include <QColor>
#include <cstdint>

class QPainter;

namespace Utilities {

// One symbol 2 * half + 1 pixels across centred on (x, y): kind 0 square,
// 1 circle, 2 open square, 3 star, 4 nothing, 5 and 6 triangles with the point
// a third up from the base (apex below / above), 7 a triangle standing on the
// point, 8 and 9 triangles with their apex on the point (base above / below);
// any other kind draws nothing.  Kinds 0 and 2, filled, leave the pen colour
// at color.
void drawSymbol(QPainter& g, std::int32_t kind, std::int32_t half, bool filled, std::int32_t x, std::int32_t y,
                const QColor& color);

// How far from its centre anything drawSymbol(g, kind, half, ...) draws
// can reach, in pixels, whatever its kind.
std::int32_t symbolReach(std::int32_t half);
// Whether drawSymbol(g, kind, half, filled, x, y, color) leaves the pen
// colour at color.
bool symbolSetsColour(std::int32_t kind, bool filled);

// A vertical bar from y - half to y + half with 5-pixel caps, drawn 1 pixel
// wide in the pen colour; the pen is left as it was.
void drawErrorBar(QPainter& g, std::int32_t x, std::int32_t y, std::int32_t half);
// The horizontal twin: x - half to x + half, caps from y - 2 to y + 2.
void drawErrorXBar(QPainter& g, std::int32_t x, std::int32_t y, std::int32_t half);

} // namespace Utilities
