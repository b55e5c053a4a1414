/*
 * Passes the bar's value on to the linked canvases, vertically or horizontally as the latest
 * LinkTo call said, and then raises the ValueChanged callback.
 */
#include "canvas/canvasscrollbar.h"

#include "canvas/scrollablecanvas.h"

CanvasScrollBar::CanvasScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    connect(this, &QScrollBar::valueChanged, this, [this] { Event_ValueChanged(); });
}

void CanvasScrollBar::LinkTo(bool vertical, ScrollableCanvas* canvas)
{
    mCanvas.emplace_back(canvas);
    mIsVertival = vertical;
}

void CanvasScrollBar::Unlink(ScrollableCanvas* canvas)
{
    // Entry 0 is the null the list starts with, so the search begins at 1. One match is removed
    // per call, so a canvas linked twice stays linked once.
    for (std::size_t i = 1; i < mCanvas.size(); ++i) {
        if (mCanvas[i] == canvas) {
            mCanvas.erase(mCanvas.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void CanvasScrollBar::PassOnRescale(std::int32_t size, ScrollableCanvas* from)
{
    for (std::size_t i = 1; i < mCanvas.size(); ++i) {
        ScrollableCanvas* c = mCanvas[i];
        // Leaving out from keeps the new size from being sent back to the canvas named as its
        // source.
        if (c && c != from)
            c->ResizeFromScrollbar(size, mIsVertival);
    }
}

void CanvasScrollBar::Event_ValueChanged()
{
    // The list is read afresh at every step: a canvas may link while scrolling.
    for (std::size_t i = 1; i < mCanvas.size(); ++i) {
        ScrollableCanvas* c = mCanvas[i];
        if (!c)
            continue;
        if (mIsVertival)
            c->ScrollVerticalTo(value());
        else
            c->ScrollHorizontalTo(value());
    }
    if (ValueChanged)
        ValueChanged();
}
