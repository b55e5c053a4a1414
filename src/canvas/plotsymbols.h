#pragma once
// Point symbols and error bars of the plots.  The painter's pen colour is the
// "current colour": it fills a symbol, and the colour argument outlines it.

#include <QBrush>
#include <QColor>
#include <QPen>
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

// Filled symbols and error bars drawn one after another on g, each as
// drawSymbol and the error bar functions draw it, pixel for pixel.  Where
// thousands are drawn, putting the pen and brush back after every triangle
// and star costs more than drawing it: a run keeps a figure's outline pen
// and fill on g for the next figure of the same look, and puts g's pen and
// brush back only before anything else is drawn, and when it ends.  While
// the run lasts, the current colour is colour(), not g's pen.
class SymbolRun {
public:
    explicit SymbolRun(QPainter& g);
    ~SymbolRun();
    SymbolRun(const SymbolRun&) = delete;
    SymbolRun& operator=(const SymbolRun&) = delete;

    QColor colour() const { return mPen.color(); }
    void setColour(const QColor& colour);
    // drawSymbol(g, kind, half, true, x, y, color).
    void symbol(std::int32_t kind, std::int32_t half, std::int32_t x, std::int32_t y, const QColor& color);
    void errorBar(std::int32_t x, std::int32_t y, std::int32_t half);
    void errorXBar(std::int32_t x, std::int32_t y, std::int32_t half);

private:
    // g's pen and brush as the symbols so far would have left them.
    void putBack();

    QPainter& mG;
    QPen mPen;      // the pen g would hold: the current colour's
    QBrush mBrush;  // the brush g would hold
    bool mFigureHeld = false;  // g holds a figure's pen and fill instead
    QPen mHeldPen;
    QBrush mHeldBrush;
};

} // namespace Utilities
