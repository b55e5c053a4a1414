#pragma once
// The plotting control of the Plot, Fit and Cross-section windows: points
// with symbols and error bars, decade ticks, tick labels and axis titles,
// editable lines, polygons and traces, over a zoomable scroll region.
//
// The state and arithmetic (ranges, layout, scales, transforms) live in
// CanvasState; this class draws.  It paints in two layers: the background
// (fill, axes, ticks, labels, traces, points) is drawn into offscreenPicture
// only when something changed (data, scales, scroll, size; call Refresh after
// changing titles, colours or switches), and the light layer (polygons, lines,
// handles) is composed over a copy of it in mBuffer.  A partial update only
// recomposes a rectangle of mBuffer and copies it to the screen.

#include "canvas/canvasstate.h"
#include "canvas/linething.h"
#include "canvas/scrollablecanvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class SectionCanvas : public ScrollableCanvas, public CanvasState {
    Q_OBJECT
public:
    explicit SectionCanvas(QWidget* parent = nullptr);

    // Titles.
    QString Graph_Title;
    QString X_Label;
    QString Y_Label;
    QString ViewLine;

    // Colours.
    QColor ColorFill;
    QColor ColorLine;
    QColor ColorSel;
    QColor ColorVis;
    QColor ColorTicks;

    // The background of the last full paint, and the composition buffer.
    QImage offscreenPicture;
    QImage mBuffer;

    // Events raised to the window (the base's events of the same names are
    // handled by the canvas itself).
    std::function<void()> Open;
    std::function<void(QPainter& g)> Paint;  // draws more onto a fresh background
    std::function<void()> Resize;
    std::function<void(const std::shared_ptr<LineThing>& line)> linesChanged;
    std::function<void(const LineReadout& readout)> MyMessage;

    // Handlers of the base's events.
    void Event_Open();
    void Event_Paint(QPainter& g);
    bool Event_MouseDown(std::int32_t x, std::int32_t y);
    void Event_MouseDrag(std::int32_t x, std::int32_t y);
    void Event_MouseUp(std::int32_t x, std::int32_t y);
    void Event_MouseMove(std::int32_t x, std::int32_t y);
    void Event_Scrolled(std::int32_t dx, std::int32_t dy);
    void Event_Resized();

    // Layout and drawing.
    bool set_Scales();
    void Resize_Canvas();
    void DataChanged();
    void Scroll_Canvas() {}
    void DrawPlot(QPainter& g);
    void Plot_Data(QPainter& g);

    // Composition.
    void PrepareBuffer();
    void Redraw(QPainter& g, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

    void Refresh() override;

    // The font of the canvas's own text measures and plot text, at size
    // points for the current dpi.
    QFont monoFont(double points) const;
    QFont sansFont(double points) const;

    std::int32_t canvasDpi() const { return dpi; }

protected:
    void placeShapes() override;
    void pointerMoved(std::int32_t x, std::int32_t y) override;

    // Draws the polygons, and with showLines the lines and the selected line's
    // handles, over the background in g.
    void composeShapes(QPainter& g);
    // Draws the seismogram traces of the background with their labels.
    void drawWiggles(QPainter& g);

private:
    void drawVerticalAxis(QPainter& g, std::int32_t tick, double d);
    void drawHorizontalAxis(QPainter& g, std::int32_t tick);

    bool mBackgroundDirty = true;
    bool mBufferStale = true;
};
