// The Plot window's printed page against its screen: the filled lobes of
// every trace, as the print path hands them to a printer at several
// resolutions, against the lobes and the flat stretches the screen shows.
// The page is drawn into a paint device that records what a printer's
// engine receives; its lobes are then laid on the printer's pixels as a
// printer does, every pixel that a lobe touches being painted.

#include "canvas/sectioncanvas.h"
#include "core/seismogramtraces.h"
#include "datawindowfixture.h"
#include "plot/plotwindow.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// A filled shape as drawn: its corners in device pixels and its colour.
struct FilledShape {
    QPolygonF corners;
    QRgb colour = 0;
};

// Keeps every filled polygon and path drawn on it; strokes and text are
// let through unkept.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyBrush)
            brush = state.brush();
        if (state.state() & QPaintEngine::DirtyTransform)
            transform = state.transform();
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (mode == PolylineMode || brush.style() == Qt::NoBrush)
            return;
        QPolygonF corners;
        for (int i = 0; i < count; ++i)
            corners << transform.map(points[i]);
        shapes.push_back({corners, brush.color().rgb()});
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF corners;
        for (int i = 0; i < count; ++i)
            corners << QPointF(points[i]);
        drawPolygon(corners.constData(), count, mode);
    }
    void drawPath(const QPainterPath& path) override
    {
        if (brush.style() == Qt::NoBrush)
            return;
        for (const QPolygonF& corners : path.toSubpathPolygons(transform))
            shapes.push_back({corners, brush.color().rgb()});
    }
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

    QBrush brush;
    QTransform transform;
    std::vector<FilledShape> shapes;
};

// A page (or a control) of the given size in pixels at the given resolution.
class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(int width, int height, int dpi) : w(width), h(height), resolution(dpi) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return w;
        case PdmHeight:
            return h;
        case PdmWidthMM:
            return int(w * 25.4 / resolution);
        case PdmHeightMM:
            return int(h * 25.4 / resolution);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return resolution;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
    // The lobes of the traces, in drawing order.
    std::vector<QPolygonF> lobes(RgbColor traceColor) const
    {
        std::vector<QPolygonF> found;
        for (const FilledShape& s : engine.shapes)
            if ((s.colour & 0xFFFFFF) == traceColor)
                found.push_back(s.corners);
        return found;
    }

    const int w, h, resolution;
    mutable RecordingEngine engine;
};

// The pixels a shape paints: with antialiasing every pixel that it touches
// gets some cover, as a printer paints any pixel a shape reaches into; without
// it the pixels whose centres it holds, as the screen paints them.
QImage painted(const QPolygonF& corners, const QRect& area, bool touched)
{
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing, touched);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::black);
    g.translate(-area.topLeft());
    g.drawPolygon(corners, Qt::OddEvenFill);
    return image;
}

QRect reachOf(const QPolygonF& corners)
{
    return corners.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
}

class PlotPrintTest : public DataWindowTest {
protected:
    void SetUp() override
    {
        Utilities::pulseLength = 0.015;
        DataWindowTest::SetUp();
    }
    void TearDown() override
    {
        if (m && m->myPlotWindow)
            delete m->myPlotWindow->window();
        DataWindowTest::TearDown();
    }

    // 48 geophones 2 m apart, shot 2 m out, three layers over 3000 m/s,
    // reflections shown and a pick in every pick column, the Plot open.
    void openThreeLayerPlot()
    {
        m->EditNumGeophones->setText(QStringLiteral("48"));
        m->EditShotOffset->setText(QStringLiteral("2"));
        m->EditGeophoneSpace->setText(QStringLiteral("2"));
        for (int i = 0; i < 3; ++i)
            m->addLayer();
        const double thickness[] = {3.99528895038919, 12.9001459565076, 14.8876169436157};
        const double velocity[] = {349.470947236772, 1051.34412804146, 1923.71560135464, 3000};
        for (std::size_t i = 1; i <= 4; ++i) {
            if (i <= 3)
                m->layers[i].thickness = thickness[i - 1];
            m->layers[i].velocity = velocity[i - 1];
        }
        m->updateLayers();
        m->ReflectionCB->setChecked(true);
        m->calculateTimes();
        ASSERT_NE(openFromMenu(), nullptr);
        pickEveryColumn();
        QApplication::setActiveWindow(m);
        choose("WindowPlot");
        QApplication::processEvents();
        ASSERT_NE(plot(), nullptr);
    }

    PlotWindow* plot() const { return dynamic_cast<PlotWindow*>(m->myPlotWindow); }
};

}  // namespace

// Where the screen shows a trace flat on its baseline (no lobe of its own
// filled, its line within half a pixel of the baseline), a printed page
// paints none of that trace's lobes either; where the screen fills a lobe,
// the page fills it too.  A few screen columns beside a lobe are left to
// the finer page.
TEST_F(PlotPrintTest, PrintedLobesAreTheLobesTheScreenShows)
{
    openThreeLayerPlot();
    if (HasFatalFailure())
        return;
    SectionCanvas& canvas = *plot()->myPlotCanvas;
    const SeismogramTraces& traces = *canvas.myTraces;
    ASSERT_EQ(traces.size(), 48u);

    RecordingDevice screen(canvas.width(), canvas.height(), 72);
    {
        QPainter g(&screen);
        canvas.DrawPlot(g);
    }
    const std::vector<QPolygonF> screenLobes = screen.lobes(canvas.traceColor);
    ASSERT_EQ(screenLobes.size(), traces.size());

    // Per trace, the columns of the plot box where the screen shows it flat.
    const int left = canvas.x_bottom, columns = canvas.x_top - canvas.x_bottom;
    std::vector<std::vector<bool>> flat(traces.size(), std::vector<bool>(std::size_t(columns), true));
    std::vector<QImage> screenFill(traces.size());
    std::vector<QRect> screenArea(traces.size());
    for (std::size_t t = 0; t < traces.size(); ++t) {
        const TracePoints points = traces.trace(t + 1);
        const double y1 = canvas.YSreal(points.Y.at(1));
        const auto mark = [&](double xa, double ha, double xb, double hb) {
            // The part of a segment inside each column it crosses.
            for (int c = std::max(0, int(std::floor(std::min(xa, xb))) - left);
                 c < columns && c + left <= std::max(xa, xb); ++c) {
                const double lo = std::max(std::min(xa, xb), double(c + left));
                const double hi = std::min(std::max(xa, xb), double(c + left + 1));
                const auto at = [&](double x) { return xb == xa ? ha : ha + (hb - ha) * (x - xa) / (xb - xa); };
                if (lo <= hi && std::max(std::abs(at(lo)), std::abs(at(hi))) >= 0.5)
                    flat[t][std::size_t(c)] = false;
            }
        };
        for (std::size_t k = 1; k + 1 < points.X.size(); ++k)
            mark(canvas.XSreal(points.X[k]), canvas.YSreal(points.Y[k]) - y1, canvas.XSreal(points.X[k + 1]),
                 canvas.YSreal(points.Y[k + 1]) - y1);
        screenArea[t] = reachOf(screenLobes[t]);
        screenFill[t] = painted(screenLobes[t], screenArea[t], false);
        for (int y = 0; y < screenFill[t].height(); ++y)
            for (int x = 0; x < screenFill[t].width(); ++x)
                if (qAlpha(screenFill[t].pixel(x, y)) > 0) {
                    const int c = screenArea[t].left() + x - left;
                    if (c >= 0 && c < columns)
                        flat[t][std::size_t(c)] = false;
                }
    }
    // A lobe's foot on the page may lean a sample interval (here about a
    // column and a half) further along the baseline than on the screen.
    constexpr int kBeside = 3;
    const auto shownFlat = [&](std::size_t t, int c) {
        for (int n = c - kBeside; n <= c + kBeside; ++n)
            if (n < 0 || n >= columns || !flat[t][std::size_t(n)])
                return false;
        return true;
    };
    const double msPerColumn = (canvas.x_Max - canvas.x_Min) / columns;

    for (const int dpi : {150, 300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        RecordingDevice page(dpi * 17 / 2, dpi * 11, dpi);
        {
            QPainter g(&page);
            ASSERT_TRUE(canvas.PrintPicture(g, 0, page.w, dpi));
        }
        const std::vector<QPolygonF> pageLobes = page.lobes(canvas.traceColor);
        ASSERT_EQ(pageLobes.size(), traces.size());
        // The page's plot box from its lobes, each of which runs from the
        // left edge to the right one along its baseline.
        double pageLeft = INT_MAX, pageRight = INT_MIN;
        for (const QPolygonF& lobe : pageLobes)
            for (const QPointF& p : lobe) {
                pageLeft = std::min(pageLeft, p.x());
                pageRight = std::max(pageRight, p.x());
            }
        const double perColumn = (pageRight - pageLeft) / columns;
        ASSERT_GT(perColumn, 1.5);
        const double pageRows = pageLobes.back().first().y() - pageLobes.front().first().y();
        const double screenRows = screenLobes.back().first().y() - screenLobes.front().first().y();
        ASSERT_GT(pageRows, 0);
        const double perRow = pageRows / screenRows;

        std::string streaks;
        int missing = 0;
        for (std::size_t t = 0; t < traces.size(); ++t) {
            const QRect area = reachOf(pageLobes[t]);
            const QImage fill = painted(pageLobes[t], area, true);
            double from = INFINITY, to = -INFINITY;
            for (int y = 0; y < fill.height(); ++y)
                for (int x = 0; x < fill.width(); ++x) {
                    if (qAlpha(fill.pixel(x, y)) == 0)
                        continue;
                    const int c = int(std::floor((area.left() + x + 0.5 - pageLeft) / perColumn));
                    if (shownFlat(t, c)) {
                        from = std::min(from, (c + 0.5) * msPerColumn);
                        to = std::max(to, (c + 0.5) * msPerColumn);
                    }
                }
            if (from <= to)
                streaks += QStringLiteral(" %1 m (%2 to %3 ms);")
                               .arg(traces.baseline(t + 1))
                               .arg(from, 0, 'f', 0)
                               .arg(to, 0, 'f', 0)
                               .toStdString();

            // Every lobe pixel of the screen has page lobe under it.
            const double originScreen = screenLobes[t].first().y(), originPage = pageLobes[t].first().y();
            for (int y = 0; y < screenFill[t].height(); ++y)
                for (int x = 0; x < screenFill[t].width(); ++x) {
                    if (qAlpha(screenFill[t].pixel(x, y)) == 0)
                        continue;
                    const double sx = screenArea[t].left() + x - left, sy = screenArea[t].top() + y - originScreen;
                    const QRect under(int(pageLeft + sx * perColumn) - area.left(),
                                      int(originPage + sy * perRow) - area.top(), int(std::ceil(perColumn)),
                                      int(std::ceil(perRow)));
                    bool covered = false;
                    for (int py = under.top(); py <= under.bottom() && !covered; ++py)
                        for (int px = under.left(); px <= under.right() && !covered; ++px)
                            covered = fill.valid(px, py) && qAlpha(fill.pixel(px, py)) > 0;
                    missing += covered ? 0 : 1;
                }
        }
        EXPECT_TRUE(streaks.empty()) << "lobes printed where the screen shows the trace flat:" << streaks;
        EXPECT_EQ(missing, 0) << "lobe pixels of the screen without lobe on the page";
    }
}
