/*
 * Turns a widget's mouse, show and paint events into changes of the scroll region and calls of the
 * owner's hooks. A left press goes to the zoom first and then to the MouseDown hook; unless one
 * takes it, the drag and release that follow are dropped. After a zoom, an unzoom or a new control
 * size, ResetScrollBars brings the bars into line and then raises Resized. Repaints are scheduled
 * through updateShownPart and reach the owner in Event_Paint.
 */
#include "canvas/scrollablecanvas.h"

#include "canvas/canvasscrollbar.h"
#include "core/numbers.h"
#include "platform/windowservices.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QSignalBlocker>
#include <chrono>

namespace {

std::int64_t steadyTicks()
{
    using namespace std::chrono;
    // Multiplying before dividing keeps the fraction of a second: 500 ms gives 30 ticks, where 500
    // / 1000 first would give 0.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() * 60 / 1000;
}

void setBar(CanvasScrollBar* bar, const ScrollRegion::BarSettings& s)
{
    {
        // The range is set quietly; only the value's change scrolls the
        // linked canvases.
        const QSignalBlocker quiet(bar);
        bar->setRange(0, s.maximum);
        bar->setPageStep(s.pageStep);
    }
    // Comes after the range, because Qt clamps a value to the range in force.
    bar->setValue(s.value);
}

} // namespace

ScrollableCanvas::ScrollableCanvas(QWidget* parent) : QWidget(parent), tickCount(steadyTicks)
{
    // Qt no longer clears the background, so a paint has to cover the whole control; Event_Paint
    // fills it white when there is no Paint hook.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void ScrollableCanvas::open()
{
    if (mOpened)
        return;
    // Set before the hook runs, so that an Open hook calling open() does not start a second
    // opening.
    mOpened = true;
    Event_Open();
}

void ScrollableCanvas::Event_Open()
{
    // Defaults come before the Open hook, which can then replace them.
    setOpenDefaults(width(), height(), Utilities::GetDoubleClickTime());
    if (Open)
        Open();
    if (hScrollBar)
        hScrollBar->LinkTo(false, this);
    if (vScrollBar)
        vScrollBar->LinkTo(true, this);
    ResetScrollBars();
    // A bar that already holds its value emits no change, so the first scroll is made explicitly.
    if (hScrollBar)
        ScrollHorizontalTo(hScrollBar->value());
    if (vScrollBar)
        ScrollVerticalTo(vScrollBar->value());
}

void ScrollableCanvas::ResetScrollBars()
{
    updateShownPart();
    if (vScrollBar) {
        setBar(vScrollBar, barSettings(true, width(), height()));
        vScrollBar->PassOnRescale(scHeight, this);
    }
    if (hScrollBar) {
        setBar(hScrollBar, barSettings(false, width(), height()));
        hScrollBar->PassOnRescale(scWidth, this);
    }
    if (Resized)
        Resized();
}

void ScrollableCanvas::ScrollHorizontalTo(std::int32_t value)
{
    const std::int32_t d = scrollHorizontalTo(value);
    updateShownPart();
    if (Scrolled)
        Scrolled(d, 0);
}

void ScrollableCanvas::ScrollVerticalTo(std::int32_t value)
{
    const std::int32_t d = scrollVerticalTo(value);
    updateShownPart();
    if (Scrolled)
        Scrolled(0, d);
}

void ScrollableCanvas::ResizeFromScrollbar(std::int32_t size, bool vertical)
{
    CanvasScrollBar* bar = vertical ? vScrollBar : hScrollBar;
    if (!bar)
        return;
    unzoomed = false;
    if (vertical) {
        scHeight = size;
        // The offset is the bar's value negated: a bar at 120 puts the region's top at -120, above
        // the control's edge.
        scTop = Int32(-double(bar->value()));
    } else {
        scWidth = size;
        scLeft = Int32(-double(bar->value()));
    }
    // A fixed aspect stops here: the new size and offset are stored, but no hook is raised and no
    // repaint scheduled.
    if (AspectFixed)
        return;
    if (Resized)
        Resized();
    if (vertical)
        ScrollVerticalTo(bar->value());
    else
        ScrollHorizontalTo(bar->value());
    Refresh();
}

void ScrollableCanvas::addHeight(std::int32_t amount)
{
    scHeight = Int32(double(scHeight) + amount);
    ResetScrollBars();
    Refresh();
}

void ScrollableCanvas::updateShownPart()
{
    // The controls above this one are those after it among its parent's;
    // only a scroll bar is sure to cover what lies under it.
    QRegion shown(rect());
    if (const QWidget* parent = parentWidget()) {
        bool above = false;
        for (const QObject* child : parent->children()) {
            if (child == this) {
                above = true;
                continue;
            }
            const auto* bar = qobject_cast<const QScrollBar*>(child);
            // Bar geometry is in the parent's coordinates: with the canvas at x = 10, a bar at x =
            // 200 is cut out at 190.
            if (above && bar && bar->isVisible())
                shown -= bar->geometry().translated(-pos());
        }
    }
    update(shown);
}

void ScrollableCanvas::Refresh()
{
    updateShownPart();
}

bool ScrollableCanvas::Event_MouseDown(std::int32_t x, std::int32_t y, Qt::KeyboardModifiers modifiers)
{
    mShowZoomBox = false;
    if (pressBeginsZoom(x, y, modifiers & Qt::ShiftModifier, modifiers & Qt::AltModifier,
                        modifiers & Qt::ControlModifier))
        return true;
    return MouseDown ? MouseDown(x, y) : false;
}

void ScrollableCanvas::Event_MouseDrag(std::int32_t x, std::int32_t y)
{
    if (ZoomOn) {
        if (moveZoomBox(x, y)) {
            mShowZoomBox = true;
            updateShownPart();
        }
        return;
    }
    if (MouseDrag)
        MouseDrag(x, y);
}

void ScrollableCanvas::Event_MouseUp(std::int32_t x, std::int32_t y)
{
    // Read once, so that releaseAction and endRelease work with the same time.
    const std::int64_t t = tickCount();
    switch (releaseAction(x, y, t)) {
    case Release::Zoom:
        zoomTo(x, y, width(), height());
        ResetScrollBars();
        Refresh();
        break;
    case Release::MouseUp:
        if (MouseUp)
            MouseUp(x, y);
        break;
    case Release::AskDoubleClick:
        // A true answer ends the case; false, or no hook, falls through to the unzoom.
        if (DoubleClickMe && DoubleClickMe(x, y))
            break;
        [[fallthrough]];
    case Release::Unzoom:
        unzoomTo(width(), height());
        ResetScrollBars();
        Refresh();
        break;
    case Release::Nothing:
        break;
    }
    endRelease(x, y, t);
    if (mShowZoomBox) {
        mShowZoomBox = false;
        updateShownPart();
    }
    unsetCursor();
}

void ScrollableCanvas::Event_Paint(QPainter& g)
{
    // A new control size is taken up here, at the next paint, so the bars and the Resized hook are
    // up to date before the owner draws.
    if (followControl(width(), height()))
        ResetScrollBars();
    if (Paint)
        Paint(g);
    else
        g.fillRect(rect(), Qt::white);
}

void ScrollableCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    open();
}

void ScrollableCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Event_Paint(g);
    if (ZoomOn && mShowZoomBox) {
        // The box is drawn over the plot on the screen only, never into it.
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(Qt::NoBrush);
        // Corners at the press and at the pointer, both on the outline.
        const QRect box = QRect(QPoint(dragStartX, dragStartY), QPoint(dragEndX, dragEndY)).normalized();
        // Drawn with a 1-pixel pen, a QRect's outline ends one pixel past its right and bottom: a
        // press at 10 and pointer at 20 give width 11, which would reach 21 without the
        // adjustment.
        g.drawRect(box.adjusted(0, 0, -1, -1));
    }
}

void ScrollableCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    mPressTaken = Event_MouseDown(p.x(), p.y(), event->modifiers());
}

void ScrollableCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        if (mPressTaken)
            Event_MouseDrag(p.x(), p.y());
    } else {
        // Reached whenever the left button is up, so also while another button is held.
        pointerMoved(p.x(), p.y());
    }
}

void ScrollableCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    if (mPressTaken)
        Event_MouseUp(p.x(), p.y());
    mPressTaken = false;
}

void ScrollableCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like any other; the
    // release decides whether it was a double click.
    mousePressEvent(event);
}

void ScrollableCanvas::pointerMoved(std::int32_t, std::int32_t) {}
