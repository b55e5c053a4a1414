// The shapes of the plot canvas on the screen, in pictures and on paper: the
// layer polygons over the background and the seismogram traces in it.  The
// shapes build their figures as plain segment lists; this is where a figure
// becomes a painter path.

#include "canvas/sectioncanvas.h"

#include "core/polygonthing.h"
#include "core/seismogramtraces.h"
#include "core/wigglething.h"
#include "platform/qtext.h"
#include "core/numbers.h"
#include "core/utilities.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The segments as one chain: a segment that does not start where the last
// one ended is joined to it, so that a chain whose vertices differ by less
// than a pixel (whole and exact ones) still encloses its area.
QPainterPath figurePath(const FigureShape& figure)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    bool started = false;
    QPointF at;
    for (const FigureSegment& s : figure.segments) {
        const QPointF a(s.x1, s.y1), b(s.x2, s.y2);
        if (!started) {
            path.moveTo(a);
            started = true;
        } else if (a != at) {
            path.lineTo(a);
        }
        path.lineTo(b);
        at = b;
    }
    return path;
}

// The corners of that chain moved by (ox, oy), built far quicker than the
// path: a corner where the chain already stands is not repeated, as the path
// leaves it out.  Whole-pixel moves are exact, so the corners are those of
// the path drawn moved.  Empty when a corner is not a finite number (the
// path leaves such corners out, and carries on from the last).
QPolygonF figureChain(const FigureShape& figure, std::int32_t ox, std::int32_t oy)
{
    QPolygonF chain;
    chain.reserve(static_cast<qsizetype>(2 * figure.segments.size()));
    const auto add = [&chain](QPointF p) {
        if (chain.isEmpty() || chain.constLast() != p)
            chain.append(p);
    };
    QPointF at;
    for (const FigureSegment& s : figure.segments) {
        if (!std::isfinite(s.x1) || !std::isfinite(s.y1) || !std::isfinite(s.x2) || !std::isfinite(s.y2))
            return {};
        const QPointF a(double(s.x1) + ox, double(s.y1) + oy), b(double(s.x2) + ox, double(s.y2) + oy);
        if (chain.isEmpty() || a != at)
            add(a);
        add(b);
        at = b;
    }
    return chain;
}

QColor withOpacity(RgbColor colour, double percent)
{
    QColor c{QRgb(colour)};
    c.setAlphaF(float(std::clamp(percent, 0.0, 100.0) / 100));
    return c;
}

QPen borderPen(const FigureShape& figure)
{
    QPen pen(withOpacity(figure.BorderColor, figure.Border));
    pen.setWidthF(figure.BorderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

bool bordered(const FigureShape& figure)
{
    return figure.Border > 0 && figure.BorderWidth > 0;
}

// Whether bounds, grown by the pen, reach what g can still change.
bool reachesDrawable(const QPainter& g, const QRectF& bounds)
{
    return !g.device() || bounds.adjusted(-2, -2, 2, 2).intersects(drawableArea(g));
}

// The rows (and columns) drawing with g can reach; a unit square without a
// device.
QRectF drawnArea(const QPainter& g)
{
    return g.device() ? drawableArea(g) : QRectF(0, 0, 1, 1);
}

// Whether a trace of myWiggles is labelled: when it has an outline (three
// points or more).  A compact trace has one when it was laid from an
// arrival (SeismogramTraces::arrivalCount).
bool labelled(const std::shared_ptr<WiggleThing>& trace)
{
    return trace && trace->myFigure && trace->x.size() >= 2 && trace->y.size() >= 2 && trace->y_raw.size() >= 2;
}

// drawFigure for a figure with a corner that is not a finite number.
void drawFigureAsPath(QPainter& g, const FigureShape& figure, std::int32_t ox, std::int32_t oy)
{
    const QPainterPath path = figurePath(figure);
    if (!reachesDrawable(g, path.controlPointRect().translated(ox, oy)))
        return;
    const QTransform placed = g.transform();
    g.translate(ox, oy);
    if (figure.Fill > 0)
        g.fillPath(path, withOpacity(figure.FillColor, figure.Fill));
    if (bordered(figure))
        g.strokePath(path, borderPen(figure));
    g.setTransform(placed);
}

// Draws the figure with its origin at the whole pixel (ox, oy): the area
// first, then the border.  The pen and brush are left as the area set them,
// for the caller to put back once for all its figures: saving and restoring
// the whole painter around each of hundreds of traces costs more than the
// drawing of many.
void drawFigure(QPainter& g, const FigureShape& figure, std::int32_t ox, std::int32_t oy)
{
    if (figure.segments.empty())
        return;
    // The corners are moved, not the painter: the painter then draws them
    // as they are, sparing a mapping of every one.
    const QPolygonF chain = figureChain(figure, ox, oy);
    if (chain.isEmpty()) {
        drawFigureAsPath(g, figure, ox, oy);
        return;
    }
    // A figure that lies wholly beyond the device or the clip is left out.
    if (!reachesDrawable(g, chain.boundingRect()))
        return;
    if (figure.Fill > 0) {
        // The same pixels as filling the path, without its set-up.
        g.setPen(Qt::NoPen);
        g.setBrush(withOpacity(figure.FillColor, figure.Fill));
        g.drawPolygon(chain, Qt::OddEvenFill);
    }
    if (bordered(figure)) {
        // Stroked as a path: a polyline's pixels differ at some corners.
        QPainterPath path;
        path.addPolygon(chain);
        g.strokePath(path, borderPen(figure));
    }
}

}  // namespace

void SectionCanvas::setPolygonsRawData(PolygonThing& poly) const
{
    for (std::size_t i = 1; i < poly.x.size(); ++i) {
        poly.x_raw.at(i) = XData(poly.x[i]);
        poly.y_raw.at(i) = YData(poly.y.at(i));
    }
}

void SectionCanvas::drawPolygons(QPainter& g)
{
    g.save();
    const QFont font = sansFont(9);
    const QFontMetrics fm(font);
    for (std::size_t i = 1; i < myPolygons.size(); ++i) {
        const auto& polygon = myPolygons[i];
        // A polygon without a figure shows nothing, label included.
        if (!polygon || !polygon->myFigure || polygon->x.size() < 2 || polygon->y.size() < 2)
            continue;
        drawFigure(g, *polygon->myFigure, polygon->x[1], polygon->y[1]);
        // Each label follows its own figure, so a later polygon covers it.
        const QString text = qs(polygon->label);
        const std::int32_t w = fm.horizontalAdvance(text);
        g.setFont(font);
        g.setPen(QColor(QRgb(0x000000)));
        g.drawText(Int32(polygon->labelX - w / 2.0), Int32(polygon->labelY + fm.ascent() / 2.0), text);
    }
    g.restore();
}

void SectionCanvas::drawWiggle(QPainter& g, const WiggleThing& trace)
{
    if (trace.x.size() < 2 || trace.y.size() < 2)
        return;
    const std::int32_t ox = Int32(trace.x[1]), oy = Int32(trace.y[1]);
    if (trace.myFill)
        drawFigure(g, *trace.myFill, ox, oy);
    if (trace.myFigure)
        drawFigure(g, *trace.myFigure, ox, oy);
}

void SectionCanvas::drawWiggles(QPainter& g)
{
    g.save();
    for (std::size_t i = 1; i < myWiggles.size(); ++i)
        if (myWiggles[i])
            drawWiggle(g, *myWiggles[i]);
    if (myTraces && myTraces->size() > 0) {
        // Only the rows the device shows (within the clip) are drawn.  Lobes
        // and outline stay within the trace's reach of its baseline, give or
        // take the rounding of their corners and the pen.
        const QRectF rows = drawnArea(g);
        constexpr double kFigureSlack = 3.0;
        for (const std::size_t t : tracesInView(*myTraces, *this, rows.top(), rows.bottom(), kFigureSlack)) {
            const double row = YSreal(myTraces->baseline(t));
            const double figureReach = std::abs(myTraces->reach(t) * scale_y) + kFigureSlack;
            if (row + figureReach < rows.top() || row - figureReach > rows.bottom())
                continue;
            const TracePoints points = myTraces->trace(t);
            WiggleThing trace;
            trace.verticalOrient = false;
            trace.mySectionCanvas = this;
            trace.myColor = traceColor;
            trace.loadRawPoints(points.X, points.Y);
            drawWiggle(g, trace);
        }
    }
    g.restore();
}

void SectionCanvas::drawTraceLabels(QPainter& g)
{
    const QFont font = sansFont(9);
    const QFontMetrics fm(font);
    // Every label of the plot in drawing order, each level with its trace's
    // row, whether it shows or not: the labels that stand apart are then the
    // same wherever the plot is scrolled.
    std::vector<double> distances, baselines;
    const auto add = [&](double distance, double row) {
        distances.push_back(distance);
        baselines.push_back(row + fm.ascent() / 2.0);
    };
    for (std::size_t i = 1; i < myWiggles.size(); ++i)
        if (labelled(myWiggles[i]))
            add(myWiggles[i]->y_raw[1], myWiggles[i]->y[1]);
    if (myTraces && myTraces->size() > 0) {
        constexpr double kEverywhere = std::numeric_limits<double>::infinity();
        for (const std::size_t t : tracesInView(*myTraces, *this, -kEverywhere, kEverywhere, 0))
            if (myTraces->arrivalCount(t) > 0)
                add(myTraces->baseline(t), YSreal(myTraces->baseline(t)));
    }
    if (baselines.empty())
        return;
    g.save();
    g.setFont(font);
    g.setPen(QColor(QRgb(0x000000)));
    // The traces' distances beside the plot's right edge, where their text
    // reaches the rows drawn.
    const QRectF rows = drawnArea(g);
    const std::int32_t x = Int32(double(x_top) + 4);
    for (const std::size_t i : labelsStandingApart(baselines, fm.height())) {
        const double baseline = baselines[i];
        if (baseline + fm.descent() + 1 < rows.top() || baseline - fm.ascent() - 1 > rows.bottom())
            continue;
        g.drawText(x, Int32(baseline), qs(Utilities::formattedString(distances[i])));
    }
    g.restore();
}

bool SectionCanvas::tracesThinned() const
{
    return myTraces && tracesOutnumberRows(*myTraces, *this);
}

std::int32_t SectionCanvas::traceLabelRoom() const
{
    const QFontMetrics fm(sansFont(9));
    std::int32_t widest = 0;
    // Neighbouring traces mostly share their text, their distances rounded
    // alike: a text is measured once for each run of it.
    std::string last;
    bool measured = false;
    const auto measure = [&](double distance) {
        std::string text = Utilities::formattedString(distance);
        if (measured && text == last)
            return;
        widest = std::max(widest, fm.horizontalAdvance(qs(text)));
        last = std::move(text);
        measured = true;
    };
    for (std::size_t i = 1; i < myWiggles.size(); ++i)
        if (labelled(myWiggles[i]))
            measure(myWiggles[i]->y_raw[1]);
    if (myTraces)
        for (std::size_t t = 1; t <= myTraces->size(); ++t)
            if (myTraces->arrivalCount(t) > 0)
                measure(myTraces->baseline(t));
    // As drawTraceLabels places them: 4 pixels right of the plot box.
    return widest > 0 ? 4 + widest : 0;
}
