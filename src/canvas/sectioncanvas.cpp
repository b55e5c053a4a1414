#include "canvas/sectioncanvas.h"

#include "canvas/plotsymbols.h"
#include "canvas/qttextmeasure.h"
#include "core/numbers.h"
#include "core/seismogramtraces.h"
#include "core/utilities.h"
#include "platform/prompts.h"
#include "platform/qtext.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The program's chosen fonts, or the platform's own before they are chosen.
QString monoFamily()
{
    if (!Utilities::fontmono.empty())
        return qs(Utilities::fontmono);
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QString sansFamily()
{
    if (!Utilities::fontsans.empty())
        return qs(Utilities::fontsans);
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

void setFore(QPainter& g, const QColor& c)
{
    QPen pen = g.pen();
    pen.setColor(c);
    g.setPen(pen);
}

void setPenWidth(QPainter& g, int width)
{
    QPen pen = g.pen();
    pen.setWidth(width);
    g.setPen(pen);
}

void setTextSize(QPainter& g, double pixels)
{
    QFont f = g.font();
    f.setPixelSize(std::max(1, RoundInt32(pixels)));
    g.setFont(f);
}

// Where drawing can still land on the device; geometry far outside it is cut
// here, so that a far zoom never hands the painter coordinates it cannot take.
QRectF reach(const QPainter& g)
{
    const QPaintDevice* dev = g.device();
    const double w = dev ? dev->width() : 1e6, h = dev ? dev->height() : 1e6;
    return QRectF(-w - 64, -h - 64, 3 * w + 128, 3 * h + 128);
}

// Draws the segment from (x1, y1) to (x2, y2), clipped to the reach of g.
void drawLine(QPainter& g, double x1, double y1, double x2, double y2)
{
    const QRectF r = reach(g);
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - r.left(), r.right() - x1, y1 - r.top(), r.bottom() - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return;
            continue;
        }
        const double u = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        if (t0 > t1)
            return;
    }
    const auto px = [](double v) { return RoundInt32(v); };
    g.drawLine(px(x1 + t0 * dx), px(y1 + t0 * dy), px(x1 + t1 * dx), px(y1 + t1 * dy));
}

// How a point is drawn: where, its symbol and colour, and its error bars.
struct PointLook {
    std::int32_t x, y, shape, visibility, verticalBar, horizontalBar;
    bool operator==(const PointLook&) const = default;
};

// Points' looks, each kept once: an open table of point indices, far
// quicker to fill than a set of nodes, as tens of thousands of points are.
// A plot's points (picks) number far fewer than 2^32 - 1, the free mark.
class LookTable {
public:
    // Over table, emptied for up to count points; its memory is reused.
    LookTable(std::vector<std::uint32_t>& table, std::size_t count) : table(table)
    {
        table.assign(std::bit_ceil(2 * count + 2), kFree);
        mask = table.size() - 1;
    }

    // Adds point i, of look(i); false when a point of that look is in.
    template <typename Look>
    bool insert(std::uint32_t i, const Look& look)
    {
        const PointLook mine = look(i);
        for (std::size_t at = hash(mine) & mask;; at = (at + 1) & mask) {
            if (table[at] == kFree) {
                table[at] = i;
                return true;
            }
            if (look(table[at]) == mine)
                return false;
        }
    }

private:
    static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
    static std::size_t hash(const PointLook& p)
    {
        std::uint64_t h = 0;
        for (const std::int32_t v : {p.x, p.y, p.shape, p.visibility, p.verticalBar, p.horizontalBar})
            h = (h ^ static_cast<std::uint32_t>(v)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32);
    }
    std::vector<std::uint32_t>& table;
    std::size_t mask = 0;
};

// Fills the rectangle between two corners (both included), clipped.
void fillBetween(QPainter& g, double left, double top, double right, double bottom, const QColor& c)
{
    const QRectF r = reach(g);
    left = std::max(left, r.left());
    top = std::max(top, r.top());
    right = std::min(right, r.right());
    bottom = std::min(bottom, r.bottom());
    if (right < left || bottom < top)
        return;
    g.fillRect(QRect(QPoint(Int32(left), Int32(top)), QPoint(Int32(right), Int32(bottom))), c);
}

// A text drawn centred on its anchor with its baseline through it, in black,
// turned by angle degrees (clockwise on the screen).
void drawCentred(QPainter& g, double ax, double ay, const QString& text, double angle = 0)
{
    const double w = QFontMetricsF(g.font()).horizontalAdvance(text);
    g.save();
    setFore(g, Qt::black);
    g.translate(ax, ay);
    if (angle != 0)
        g.rotate(angle);
    g.drawText(QPointF(-w / 2, 0), text);
    g.restore();
}

} // namespace

SectionCanvas::~SectionCanvas() = default;

SectionCanvas::SectionCanvas(QWidget* parent) : ScrollableCanvas(parent)
{
    ScrollableCanvas::Open = [this] { Event_Open(); };
    ScrollableCanvas::Paint = [this](QPainter& g) { Event_Paint(g); };
    ScrollableCanvas::Resized = [this] { Event_Resized(); };
    ScrollableCanvas::Scrolled = [this](std::int32_t dx, std::int32_t dy) { Event_Scrolled(dx, dy); };
    ScrollableCanvas::MouseDown = [this](std::int32_t x, std::int32_t y) { return Event_MouseDown(x, y); };
    ScrollableCanvas::MouseDrag = [this](std::int32_t x, std::int32_t y) { Event_MouseDrag(x, y); };
    ScrollableCanvas::MouseUp = [this](std::int32_t x, std::int32_t y) { Event_MouseUp(x, y); };
}

QFont SectionCanvas::monoFont(double points) const
{
    QFont f(monoFamily());
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(std::max(1, RoundInt32(points * dpi / 72.0)));
    return f;
}

QFont SectionCanvas::sansFont(double points) const
{
    QFont f(sansFamily());
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, RoundInt32(points * dpi / 72.0)));
    return f;
}

void SectionCanvas::Event_Open()
{
    boundsSet = false;
    BringToFrontOnClick = true;
    isChanged = false;
    ShowAxisLabels = false;
    dpi = 72;
    setFont(monoFont(9));
    Lines = Box = Point = Fill = Axis_Visible = true;
    Graph_Title = QStringLiteral("Model Crosssection");
    X_Label = QStringLiteral("Time");
    Y_Label = QStringLiteral("Distance");
    ColorFill = QColor(QRgb(0xFFFFFF));
    ColorLine = QColor(QRgb(0x000000));
    ColorSel = QColor(QRgb(0x0000FF));
    ColorTicks = QColor(QRgb(0xBBBBBB));
    ColorVis = QColor(QRgb(0x7F7FFF));
    mBackgroundDirty = true;
    if (Open)
        Open();
}

bool SectionCanvas::set_Scales()
{
    const bool empty = CanvasState::set_Scales();
    mBackgroundDirty = true;
    updateShownPart();
    return empty;
}

void SectionCanvas::Resize_Canvas()
{
    const QtTextMeasure measure(monoFont(9));
    CanvasState::Resize_Canvas(*this, width(), height(), measure);
    mBackgroundDirty = true;
    updateShownPart();
    if (Resize)
        Resize();
}

void SectionCanvas::DataChanged()
{
    plot_bounds();
    Resize_Canvas();
    Refresh();
}

void SectionCanvas::Event_Scrolled(std::int32_t dx, std::int32_t dy)
{
    CanvasState::Event_Scrolled(dx, dy);
    mBackgroundDirty = true;
    updateShownPart();
}

void SectionCanvas::Event_Resized()
{
    // A canvas without data is never laid out by a change of its region.
    if (rangesNonEmpty())
        Resize_Canvas();
}

void SectionCanvas::Refresh()
{
    mBackgroundDirty = true;
    updateShownPart();
}

void SectionCanvas::pointerMoved(std::int32_t x, std::int32_t y)
{
    Event_MouseMove(x, y);
}

void SectionCanvas::Event_Paint(QPainter& g)
{
    if (!rangesNonEmpty()) {
        // Nothing to plot: an empty control, and the last background is kept
        // for partial redraws.
        g.fillRect(rect(), Qt::white);
        return;
    }
    if (!readyToShow()) {
        g.fillRect(rect(), Qt::white);
        return;
    }
    if (!mBuffer.isNull())
        g.drawImage(0, 0, mBuffer);
}

bool SectionCanvas::readyToShow()
{
    if (backgroundStale()) {
        QImage picture = newBackground();
        if (picture.isNull())
            return false;
        takeBackground(std::move(picture));
    }
    PrepareBuffer();
    if (!mBuffer.isNull() && mBufferStale) {
        QPainter b(&mBuffer);
        Redraw(b, 0, 0, width(), height());
        mBufferStale = false;
    }
    return true;
}

bool SectionCanvas::backgroundStale() const
{
    return mBackgroundDirty || offscreenPicture.size() != size();
}

QImage SectionCanvas::newBackground()
{
    // Drawn apart from the last background, which a failed drawing leaves as
    // it was, into the memory of the one before when its size holds: a new
    // picture for every refresh costs the system fresh pages.
    QImage picture = std::exchange(mSparePicture, QImage());
    if (picture.size() != size() || picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return picture;
    picture.fill(Qt::white);
    QPainter p(&picture);
    DrawPlot(p);
    if (Paint)
        Paint(p);
    p.end();
    return picture;
}

void SectionCanvas::takeBackground(QImage picture)
{
    mSparePicture = std::exchange(offscreenPicture, std::move(picture));
    mBackgroundDirty = false;
    mBufferStale = true;
}

void SectionCanvas::PrepareBuffer()
{
    if (width() <= 0 || height() <= 0) {
        // Nothing to draw on: not a failure.
        mBuffer = QImage();
        return;
    }
    if (!mBuffer.isNull() && mBuffer.size() == size())
        return;
    mBuffer = newBufferImage(size());
    mBufferStale = true;
    if (mBuffer.isNull()) {
        // The plot goes without its lines until memory allows a buffer again;
        // the lines, and the rest of the program, are kept.  The message is
        // shown once, and not from inside the paint that found the failure.
        if (!mBufferFailShown) {
            mBufferFailShown = true;
            QMetaObject::invokeMethod(
                this, [] { prompts().message(QStringLiteral("Out of memory.")); }, Qt::QueuedConnection);
        }
        return;
    }
    mBufferFailShown = false;
}

QImage SectionCanvas::newBufferImage(const QSize& size) const
{
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

void SectionCanvas::Redraw(QPainter& g, std::int32_t left, std::int32_t top, std::int32_t width,
                           std::int32_t height)
{
    const QRect area(left, top, width, height);
    g.save();
    g.setCompositionMode(QPainter::CompositionMode_Source);
    if (!offscreenPicture.isNull())
        g.drawImage(area.topLeft(), offscreenPicture, area);
    else
        g.fillRect(area, Qt::white);
    // The shapes outside the rectangle already show in g; drawing them again
    // there would blend translucent fills twice.
    g.setClipRect(area);
    composeShapes(g);
    g.restore();
}

void SectionCanvas::DrawPlot(QPainter& g)
{
    const double d = dpi / 72.0;
    const std::int32_t t = Int32(6.0 * dpi / 72);
    symbolSize = Int32(3.0 * dpi / 72);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setRenderHint(QPainter::TextAntialiasing, false);
    g.setBrush(Qt::NoBrush);
    setPenWidth(g, Int32(std::ceil(dpi / 100.0)));
    g.setFont(monoFont(9));

    fillBetween(g, x_bottom, y_top, x_top, y_bottom, ColorFill);

    // Ticks, labels and points need a finite, positive scale; without one
    // (a collapsed window, an empty range) the plot is drawn empty.
    const bool usable = scalesUsable() && rangesNonEmpty();

    setFore(g, ColorTicks);
    // The zero axes lie inside the plot box: a zero beyond the ranges puts
    // its axis on the box's edge, never across the labels or titles.
    if (Axis_Visible && usable) {
        const double xz = std::clamp<double>(XS(0), x_bottom, x_top);
        drawLine(g, xz, y_top, xz, y_bottom);
    }
    if (Box) {
        drawLine(g, x_bottom, y_top, x_top, y_top);
        drawLine(g, x_top, y_top, x_top, y_bottom);
        drawLine(g, x_top, y_bottom, x_bottom, y_bottom);
        drawLine(g, x_bottom, y_bottom, x_bottom, y_top);
    }

    // The traces' labels lie right of the plot box, where no trace reaches;
    // points can reach over them, so they come first.
    if (myWiggles.size() > 1 || (myTraces && myTraces->size() > 0))
        drawTraceLabels(g);
    drawWiggles(g);
    if (usable)
        Plot_Data(g);
    if (!usable) {
        setFore(g, ColorTicks);
        setTextSize(g, 12 * d);
        return;
    }
    drawVerticalAxis(g, t, d);
    if (Axis_Visible) {
        setFore(g, ColorTicks);
        const double yz = std::clamp<double>(YS(0), y_top, y_bottom);
        drawLine(g, x_bottom, yz, x_top, yz);
    }
    drawHorizontalAxis(g, t);

    setFore(g, ColorTicks);
    setTextSize(g, 12 * d);
}

// The span of device pixels that drawing into g can reach along one axis.
static std::pair<double, double> deviceSpan(const QPainter& g, bool vertical)
{
    const QRectF r = reach(g);
    return vertical ? std::pair{r.top(), r.bottom()} : std::pair{r.left(), r.right()};
}

QRectF drawableArea(const QPainter& g)
{
    const QPaintDevice* device = g.device();
    if (!device)
        return {};
    const QRectF whole = g.transform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    return g.hasClipping() ? whole.intersected(g.clipBoundingRect()) : whole;
}

void SectionCanvas::drawVerticalAxis(QPainter& g, std::int32_t t, double d)
{
    const auto [lo, hi] = deviceSpan(g, true);
    setFore(g, ColorTicks);
    for (const TickMark& tick : yTicks(lo, hi))
        drawLine(g, double(x_bottom) - t, tick.pos, x_bottom, tick.pos);

    if (!ShowAxisLabels)
        return;
    const QFontMetricsF fm(g.font());
    double wmax = 0;
    for (const TickMark& label : yTickLabels(QFontMetrics(g.font()).ascent(), lo, hi)) {
        const QString text = qs(label.label);
        const double w = Int32(fm.horizontalAdvance(text));
        // Right end at the outer end of the tick.
        drawCentred(g, Int32((double(x_bottom) - t) - w / 2), label.pos, text);
        wmax = std::max(w, wmax);
    }
    const QString title = qs(yAxisTitle(Y_Label.toStdString()));
    drawCentred(g, Int32(x_bottom - wmax - t - 3 * d), Int32((double(y_bottom) + y_top) / 2), title, 270);
}

void SectionCanvas::drawHorizontalAxis(QPainter& g, std::int32_t t)
{
    const auto [lo, hi] = deviceSpan(g, false);
    setFore(g, ColorTicks);
    {
        // Ticks along the bottom are 1 pixel wide at any resolution.
        QPen pen = g.pen();
        pen.setWidth(1);
        g.setPen(pen);
    }
    for (const TickMark& tick : xTicks(lo, hi))
        drawLine(g, tick.pos, double(y_bottom) + t, tick.pos, y_bottom);

    if (!ShowAxisLabels)
        return;
    const QFontMetrics fm(g.font());
    for (const TickMark& label : xTickLabels(lo, hi, QtTextMeasure(g.font())))
        drawCentred(g, label.pos, double(y_bottom) + t + fm.ascent(), qs(label.label));
    const QString title = qs(xAxisTitle(X_Label.toStdString()));
    drawCentred(g, Int32((double(x_top) + x_bottom) / 2), double(y_bottom) + 2 * fm.height() + t, title);
}

void SectionCanvas::Plot_Data(QPainter& g)
{
    placePoints(mPlaced);
    drawPlacedPoints(g, mPlaced);
}

void SectionCanvas::placePoints(PlacedPoints& placed) const
{
    placed.lines.clear();
    placed.points.clear();
    const std::size_t n = pointCount();
    if (n < 1)
        return;
    const auto inside = [this](std::int32_t x, std::int32_t y) {
        return x_bottom <= x && x <= x_top && y_top <= y && y <= y_bottom;
    };
    // Each point's pixel, worked out once.
    std::vector<std::int32_t>& xs = placed.xs;
    std::vector<std::int32_t>& ys = placed.ys;
    xs.resize(n + 1);
    ys.resize(n + 1);
    for (std::size_t i = 1; i <= n; ++i) {
        xs[i] = XS(xd_Data[i]);
        ys[i] = YS(yd_Data[i]);
    }

    if (Lines) {
        std::size_t first = 1;
        while (first <= n && pt_vis[first] == 0)
            ++first;
        if (first > n)
            return;
        std::int32_t prevX = xs[first], prevY = ys[first];
        for (std::size_t j = first + 1; j <= n; ++j) {
            if (pt_vis[j] == 0)
                continue;
            const std::int32_t x = xs[j], y = ys[j];
            if (inside(x, y) && inside(prevX, prevY))
                placed.lines.push_back({x, y, prevX, prevY});
            prevX = x;
            prevY = y;
        }
    }

    if (!(Point && Fill))
        return;
    // Where the traces are thinned, so are the points: of the points that
    // look the same on one pixel (symbol, colour and error bars) only the
    // last, which is drawn over the others, is drawn.
    const auto look = [&](std::size_t i) {
        return PointLook{xs[i], ys[i], shape[i], pt_vis[i], yd_err[i] > 0 ? Int32(yd_err[i] * scale_y) : -1,
                         xd_err[i] > 0 ? Int32(xd_err[i] * scale_x) : -1};
    };
    // Only a point that sets its own colour can be left out: the others take
    // the colour of the point drawn before them.
    const auto ownColour = [&](std::size_t i) { return (pt_vis[i] == 1 || pt_vis[i] == 2) && inside(xs[i], ys[i]); };
    std::vector<bool>& coveredLater = placed.coveredLater;
    coveredLater.clear();
    if (tracesThinned()) {
        coveredLater.resize(n + 1, false);
        std::size_t candidates = 0;
        for (std::size_t i = 1; i <= n; ++i)
            candidates += ownColour(i) ? 1 : 0;
        LookTable later(placed.lookTable, candidates);
        for (std::size_t i = n; i >= 1; --i)
            if (ownColour(i) && !later.insert(static_cast<std::uint32_t>(i), look))
                coveredLater[i] = true;
    }
    // A point that sets no colour of its own takes the colour the point
    // drawn before it left (black before the first).
    QColor colour = Qt::black;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::int32_t x = xs[i], y = ys[i];
        if (!inside(x, y) || pt_vis[i] == 0 || (!coveredLater.empty() && coveredLater[i]))
            continue;
        if (pt_vis[i] == 1)
            colour = ColorVis;
        else if (pt_vis[i] == 2)
            colour = ColorSel;
        placed.points.push_back({x, y, shape[i], yd_err[i] > 0 ? Int32(yd_err[i] * scale_y) : -1,
                                 xd_err[i] > 0 ? Int32(xd_err[i] * scale_x) : -1, colour});
        if (Utilities::symbolSetsColour(shape[i], true))
            colour = ColorLine;
    }
}

void SectionCanvas::drawPlacedPoints(QPainter& g, const PlacedPoints& placed) const
{
    // What reaches nothing that g can draw on is left out.
    const QRectF area = drawableArea(g);
    const auto reached = [&area](std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                 double xReach, double yReach) {
        return double(bottom) + yReach >= area.top() && double(top) - yReach <= area.bottom() &&
               double(right) + xReach >= area.left() && double(left) - xReach <= area.right();
    };
    if (!placed.lines.empty()) {
        setFore(g, ColorLine);
        const double lineReach = g.pen().widthF() + 2.0;
        for (const auto& [x1, y1, x2, y2] : placed.lines)
            if (reached(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), lineReach,
                        lineReach))
                drawLine(g, x1, y1, x2, y2);
    }
    setFore(g, Qt::black);
    const double symbolReach = Utilities::symbolReach(symbolSize);
    for (const PlacedPoint& p : placed.points) {
        if (!reached(p.x, p.y, p.x, p.y, std::max<double>(symbolReach, double(p.xBar) + 3.0),
                     std::max<double>(symbolReach, double(p.yBar) + 3.0)))
            continue;
        if (g.pen().color() != p.colour)
            setFore(g, p.colour);
        if (p.yBar >= 0)
            Utilities::drawErrorBar(g, p.x, p.y, p.yBar);
        if (p.xBar >= 0)
            Utilities::drawErrorXBar(g, p.x, p.y, p.xBar);
        Utilities::drawSymbol(g, p.kind, symbolSize, true, p.x, p.y, ColorLine);
    }
}
