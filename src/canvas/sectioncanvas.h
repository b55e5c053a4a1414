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

#include "canvas/linething.h"
#include "canvas/scrollablecanvas.h"
#include "core/canvasstate.h"
#include "core/figureshape.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QFontMetrics;
class QMimeData;
class SeismogramTraces;

class QPainter;
class QRectF;

// The part of the plane, in g's own coordinates, that drawing with g can
// still change: its clip, within its device.  Empty without a device.
QRectF drawableArea(const QPainter& g);

class SectionCanvas : public ScrollableCanvas, public CanvasState {
    Q_OBJECT
public:
    explicit SectionCanvas(QWidget* parent = nullptr);
    ~SectionCanvas() override;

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

    // Traces held compactly (the Plot window's), drawn after myWiggles as
    // they would be drawn there: each trace that shows is laid out as a
    // trace shape of traceColor for the drawing alone.  Where the plot holds
    // more traces than pixel rows, only the last of each row is drawn.
    std::shared_ptr<const SeismogramTraces> myTraces;
    RgbColor traceColor = 0x000000;
    // Whether myTraces outnumber the plot's pixel rows, so that only the
    // last trace of each row is drawn (and of the points that look the same
    // on one pixel, only the last).
    bool tracesThinned() const;

    // The background of the last full paint, and the composition buffer.
    QImage offscreenPicture;
    QImage mBuffer;
    // The background before the last, whose memory the next one reuses.
    QImage mSparePicture;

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
    // The points and joining lines as Plot_Data draws them, in pixels and in
    // drawing order: placed once, drawn in any number of bands.
    struct PlacedPoint {
        std::int32_t x, y, kind;
        std::int32_t yBar, xBar;  // error bars' half lengths; -1: none
        QColor colour;            // the current colour it is drawn in
    };
    struct PlacedPoints {
        std::vector<std::array<std::int32_t, 4>> lines;  // x1, y1, x2, y2
        std::vector<PlacedPoint> points;
        // What placing works with, kept so that placing again reuses its
        // memory: each point's pixel, and which are covered by a later one.
        std::vector<std::int32_t> xs, ys;
        std::vector<std::uint32_t> lookTable;
        std::vector<bool> coveredLater;
    };
    // Places the points anew into placed.
    void placePoints(PlacedPoints& placed) const;
    void drawPlacedPoints(QPainter& g, const PlacedPoints& placed) const;
    PlacedPoints mPlaced;  // the points as last placed

    // Composition.
    void PrepareBuffer();
    void Redraw(QPainter& g, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

    void Refresh() override;

    // Editable lines: hit tests, repaint and keeping data and pixel ends in
    // step (sectioncanvaslines.cpp).
    std::shared_ptr<EditHandle> HandleHit(std::int32_t x, std::int32_t y) const;
    bool hitThisLine(const std::shared_ptr<LineThing>& line, std::int32_t x, std::int32_t y) const;
    std::shared_ptr<LineThing> LineHit(std::int32_t x, std::int32_t y) const;
    void BringToFront(const std::shared_ptr<LineThing>& line);
    void RefreshLine(const LineThing& line);
    void setLinesRawData(LineThing& line) const;
    void SetLinesLimits(LineThing& line) const;
    // A polygon's data points again from its screen points, for the present
    // layout (the inverse of its rebuildFromRaw).  Nothing else changes: no
    // array grows, and the figure and label stay until the polygon rebuilds
    // them.  Uneven point arrays throw std::out_of_range.
    void setPolygonsRawData(PolygonThing& poly) const;
    // Removes every line and forgets the selected line, its handles and the
    // line under the pointer, so that none of them is edited or read out
    // once the lines are replaced.  True when the pointer was over a line.
    bool removeLines();

    // The plot as a picture with its title lines, the drag-out text of its
    // shown points, and the plot on a printed page (sectioncanvasprint.cpp).
    QImage MakePicture();
    QString MakeDataText() const;
    // Lays the plot out on the page g between left and right at the printer's
    // resolution, draws it, and puts the screen layout back; false when there
    // is no laid-out plot to print or it does not fit the page.
    bool PrintPicture(QPainter& g, std::int32_t left, std::int32_t right, std::int32_t printerDpi);
    // The print command of the plotting windows: the shared page setup and
    // print dialog, then the plot on one page; false when cancelled or
    // nothing was printed.
    bool printPlot();

    // Carries out a drag-out; tests replace it, since a drag cannot finish
    // without a user.  Unset, the canvas starts a QDrag.
    std::function<void(std::unique_ptr<QMimeData> data)> runDrag;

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
    // Draws the seismogram traces of the background, myWiggles then
    // myTraces, without their labels.
    void drawWiggles(QPainter& g);
    // Draws the labels of the traces drawWiggles draws, in the same order,
    // where they stand apart: of labels whose text would overlap, only
    // those labelsStandingApart keeps.  They lie right of the plot box,
    // where no trace reaches.
    void drawTraceLabels(QPainter& g);
    // Draws the polygons with their labels, in index order.  This and
    // drawWiggles are in sectioncanvasshapes.cpp.
    void drawPolygons(QPainter& g);
    // The width the traces' distance labels take right of the plot box (0
    // without a drawn trace), in the present dpi.
    std::int32_t traceLabelRoom() const;
    // Makes a picture for the composition buffer; a null image when it cannot.
    virtual QImage newBufferImage(const QSize& size) const;

private:
    // Backgrounds.  newBackground draws a background picture of the
    // canvas's size (null when memory fails); takeBackground makes a picture
    // so drawn the one shown.
    QImage newBackground();
    void takeBackground(QImage picture);
    bool backgroundStale() const;
    // The background drawn anew where stale, then the buffer composed over
    // it where stale, so that a paint only shows the buffer; false when
    // memory fails for the background.
    bool readyToShow();
    // One trace's lobes and outline.
    void drawWiggle(QPainter& g, const WiggleThing& trace);
    void drawVerticalAxis(QPainter& g, std::int32_t tick, double d);
    void drawHorizontalAxis(QPainter& g, std::int32_t tick);

    // What a line with these handles covers on the screen.
    PixelRect lineArea(const LineThing& line, const EditHandle* h1, const EditHandle* h2) const;
    // Recomposes a rectangle of the buffer and shows it.
    void recompose(const PixelRect& area);
    void dragOutStep(std::int32_t x, std::int32_t y);
    void startDrag(std::unique_ptr<QMimeData> data);
    void drawPrintedLines(QPainter& g, std::int32_t penWidth);
    // A title line under the printed plot, kept between left and right.
    void drawPrintedTitle(QPainter& g, const QString& text, std::int32_t baseline, std::int32_t left,
                          std::int32_t right) const;

    bool mBackgroundDirty = true;
    bool mBufferStale = true;
    bool mBufferFailShown = false;  // "Out of memory." shown since the last buffer was made
};
