#pragma once
// A canvas whose content lies in a scroll region that can be larger than the
// control.  Dragging with the zoom key held draws a zoom box; releasing it
// enlarges the region so that the box fills the control; a double click
// restores the region.  Up to two CanvasScrollBars drive the region.
//
// The canvas passes the pointer, paint and open events on to its owner through
// the hooks below, holding back those that belong to a zoom.  A hook that is
// not set is not raised; a boolean one then counts as false.

#include "core/scrollregion.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class CanvasScrollBar;
class QPainter;

class ScrollableCanvas : public QWidget, public ScrollRegion {
    Q_OBJECT
public:
    explicit ScrollableCanvas(QWidget* parent = nullptr);

    CanvasScrollBar* hScrollBar = nullptr;
    CanvasScrollBar* vScrollBar = nullptr;

    // Events raised to the owner.
    std::function<void()> Open;
    std::function<void()> Resized;
    std::function<bool(std::int32_t x, std::int32_t y)> MouseDown;  // true: the owner takes the drag
    std::function<void(std::int32_t x, std::int32_t y)> MouseDrag;
    std::function<bool(std::int32_t x, std::int32_t y)> DoubleClickMe;  // true: no unzoom
    std::function<void(std::int32_t x, std::int32_t y)> MouseUp;
    std::function<void(QPainter& g)> Paint;
    std::function<void(std::int32_t dx, std::int32_t dy)> Scrolled;

    // The clock of the double-click test, in ticks of 1/60 s; tests replace it.
    std::function<std::int64_t()> tickCount;

    // Opens the canvas once (it also opens when first shown).
    void open();
    bool isOpen() const { return mOpened; }

    // Handlers of the control's own events.
    void Event_Open();
    bool Event_MouseDown(std::int32_t x, std::int32_t y, Qt::KeyboardModifiers modifiers);
    void Event_MouseDrag(std::int32_t x, std::int32_t y);
    void Event_MouseUp(std::int32_t x, std::int32_t y);
    void Event_Paint(QPainter& g);

    void ResetScrollBars();
    void ScrollHorizontalTo(std::int32_t value);
    void ScrollVerticalTo(std::int32_t value);
    void plotPoint() {}
    void ResizeFromScrollbar(std::int32_t size, bool vertical);
    void addHeight(std::int32_t amount);

    // Repaints the whole control with its background erased.
    virtual void Refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // The pointer moved with no button down; SectionCanvas reads lines here.
    virtual void pointerMoved(std::int32_t x, std::int32_t y);

    // Schedules a repaint of the part of the control that shows: where a
    // scroll bar above it (laid a pixel over its edge) covers it, the scroll
    // bar is left as it is rather than repainted too.
    void updateShownPart();

private:

    bool mOpened = false;
    bool mPressTaken = false;  // the press was a zoom or the owner took it
    bool mShowZoomBox = false;
};
