#include "canvas/canvasscrollbar.h"
#include "canvas/qttextmeasure.h"
#include "canvas/sectioncanvas.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QThread>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

// An opened canvas with axis labels, as the Fit and Cross-section windows
// use it (460 by 326 is the Fit window's plot).
struct PlotFixture {
    SectionCanvas canvas;
    std::int64_t now = 10000;

    explicit PlotFixture(int w = 460, int h = 326)
    {
        canvas.resize(w, h);
        canvas.tickCount = [this] { return now; };
        canvas.open();
        canvas.ShowAxisLabels = true;
        canvas.Lines = false;
    }

    void points(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<std::int32_t>& kinds,
                const std::vector<std::int32_t>& vis, const std::vector<double>& xerr = {},
                const std::vector<double>& yerr = {})
    {
        canvas.xd_Data = {0};
        canvas.yd_Data = {0};
        canvas.shape = {0};
        canvas.pt_vis = {0};
        canvas.xd_err = {0};
        canvas.yd_err = {0};
        for (std::size_t i = 0; i < xs.size(); ++i) {
            canvas.xd_Data.push_back(xs[i]);
            canvas.yd_Data.push_back(ys[i]);
            canvas.shape.push_back(kinds[i]);
            canvas.pt_vis.push_back(vis[i]);
            canvas.xd_err.push_back(i < xerr.size() ? xerr[i] : 0);
            canvas.yd_err.push_back(i < yerr.size() ? yerr[i] : 0);
        }
    }

    void limits(double x0, double x1, double y0, double y1)
    {
        canvas.fixXlimits = canvas.fixYlimits = true;
        canvas.x_Min = x0;
        canvas.x_Max = x1;
        canvas.y_Min = y0;
        canvas.y_Max = y1;
    }

    QImage render() { return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    void zoomDrag(QPoint from, QPoint to)
    {
        now += 100;
        QTest::mousePress(&canvas, Qt::LeftButton, Qt::AltModifier, from);
        QTest::mouseMove(&canvas, to);
        QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::AltModifier, to);
    }

    void doubleClick(QPoint at)
    {
        now += 100;
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, at);
        now += 5;
        QTest::mouseDClick(&canvas, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at);
    }
};

QRgb rgb(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFF;
}

// The box of the dark pixels (text, black outlines) inside area.
QRect darkIn(const QImage& img, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A plot of picks with every symbol kind, error bars both ways and both
// point colours.
void fillDemo(PlotFixture& f)
{
    f.canvas.X_Label = "Distance (m)";
    f.canvas.Y_Label = "Time (ms)";
    f.limits(0, 100, 0, 80);
    f.points({10, 20, 30, 40, 50, 60, 70, 80, 90}, {12, 20, 29, 37, 44, 50, 57, 62, 68},
             {0, 1, 2, 3, 5, 6, 7, 8, 9}, {1, 1, 2, 1, 2, 1, 1, 2, 1}, {0, 3, 0, 0, 0, 2, 0, 0, 0},
             {4, 0, 3, 0, 5, 0, 3, 0, 0});
    f.canvas.DataChanged();
}

} // namespace

TEST(SectionCanvas, OpeningDefaults)
{
    SectionCanvas c;
    c.resize(300, 200);
    c.ShowAxisLabels = true;  // set before opening: the opening overrides it
    bool opened = false;
    c.Open = [&] {
        opened = true;
        c.X_Label = "Offset";  // set in the window's handler: kept
    };
    c.open();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(c.ShowAxisLabels);
    EXPECT_EQ(c.X_Label, "Offset");
    EXPECT_EQ(c.Y_Label, "Distance");
    EXPECT_EQ(c.Graph_Title, "Model Crosssection");
    EXPECT_TRUE(c.Lines && c.Box && c.Point && c.Fill && c.Axis_Visible);
    EXPECT_FALSE(c.showLines || c.reverse_x || c.reverse_y || c.fixXlimits || c.boundsSet);
    EXPECT_TRUE(c.BringToFrontOnClick);
    EXPECT_EQ(c.ColorFill, QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(c.ColorSel, QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(c.ColorVis, QColor(0x7F, 0x7F, 0xFF));
    EXPECT_EQ(c.ColorTicks, QColor(0xBB, 0xBB, 0xBB));
    EXPECT_EQ(c.canvasDpi(), 72);
    ASSERT_EQ(c.EditHandles.size(), 3u);
    EXPECT_FALSE(c.EditHandles[1] || c.EditHandles[2]);
    EXPECT_EQ(c.pointCount(), 0u);
    EXPECT_EQ(c.x_Min, 0);
    EXPECT_EQ(c.y_Max, 0);
    EXPECT_EQ(c.scWidth, 300);
    EXPECT_TRUE(c.AspectFixed);
    // Without data a change of the region lays nothing out.
    c.resize(320, 220);
    c.grab();
    EXPECT_EQ(c.x_top, 0);
    EXPECT_TRUE(c.offscreenPicture.isNull());
}

TEST(SectionCanvas, DrawsSymbolsErrorBarsTicksAndTitles)
{
    PlotFixture f;
    fillDemo(f);
    const QImage img = f.render();
    ASSERT_TRUE(img.save(testOutputPath("canvas-plot.png")));
    const SectionCanvas& c = f.canvas;

    // Layout of the Fit window's plot with labels.
    EXPECT_EQ(c.y_bottom, 291);
    EXPECT_LT(c.x_bottom, 60);
    EXPECT_GT(c.x_top, 400);

    // Symbols: filled in the point's colour, error bars in the same colour.
    const QRgb vis = c.ColorVis.rgb() & 0xFFFFFF, sel = c.ColorSel.rgb() & 0xFFFFFF;
    EXPECT_EQ(rgb(img, c.XS(10), c.YS(12)), vis);  // square
    EXPECT_EQ(rgb(img, c.XS(20), c.YS(20)), vis);  // circle
    EXPECT_EQ(rgb(img, c.XS(40), c.YS(37)), vis);  // star
    EXPECT_EQ(rgb(img, c.XS(30) + 1, c.YS(29) + 1), 0xFFFFFFu);  // open square
    EXPECT_EQ(rgb(img, c.XS(30) + 3, c.YS(29)), 0u);     // its outline in ColorLine
    const int half = int(3 * c.scale_y);
    EXPECT_EQ(rgb(img, c.XS(30), c.YS(29) - half), sel);  // bar end, selected colour
    EXPECT_EQ(rgb(img, c.XS(30) + 2, c.YS(29) - half), sel);  // its cap
    EXPECT_EQ(rgb(img, c.XS(20) - int(3 * c.scale_x), c.YS(20)), vis);  // horizontal bar

    // Ticks in ColorTicks outside the bottom and left edges.
    const QRgb ticks = c.ColorTicks.rgb() & 0xFFFFFF;
    EXPECT_EQ(rgb(img, c.XS(50), c.y_bottom + 3), ticks);
    EXPECT_EQ(rgb(img, c.x_bottom - 3, c.YS(40)), ticks);

    // Tick labels right of the vertical title, under the ticks; nothing
    // touches the picture's border (nothing clipped).
    const QRect left = darkIn(img, QRect(0, 0, c.x_bottom - 6, img.height()));
    const QRect below = darkIn(img, QRect(c.x_bottom, c.y_bottom + 7, c.x_top - c.x_bottom, 35 - 7));
    EXPECT_FALSE(left.isEmpty());
    EXPECT_FALSE(below.isEmpty());
    EXPECT_GT(left.left(), 1);
    EXPECT_LT(below.bottom(), img.height() - 2);
    EXPECT_LT(darkIn(img, img.rect()).right(), img.width() - 2);
    EXPECT_GT(darkIn(img, img.rect()).top(), 1);
}

TEST(SectionCanvas, ReversedAxes)
{
    PlotFixture f;
    f.canvas.reverse_y = true;  // time grows downwards, as in the Plot window
    f.canvas.reverse_x = true;
    fillDemo(f);
    const QImage img = f.render();
    ASSERT_TRUE(img.save(testOutputPath("canvas-plot-reversed.png")));
    const SectionCanvas& c = f.canvas;
    EXPECT_EQ(c.YS(0), c.y_top);
    EXPECT_EQ(c.XS(100), c.x_bottom);
    // The first point (x 10, y 12) now sits near the right and the top.
    EXPECT_EQ(rgb(img, c.XS(10), c.YS(12)), c.ColorVis.rgb() & 0xFFFFFF);
    EXPECT_GT(c.XS(10), c.XS(90));
    EXPECT_LT(c.YS(12), c.YS(68));
    // Labels along both axes, the 0 on the right edge excepted.
    EXPECT_EQ(c.xTickLabels(0, 460).size(), 10u);
    EXPECT_FALSE(darkIn(img, QRect(c.x_bottom, c.y_bottom + 7, c.x_top - c.x_bottom, 20)).isEmpty());
}

TEST(SectionCanvas, LabelsWithThePowerOfTen)
{
    PlotFixture f;
    f.canvas.X_Label = "Distance (m)";
    f.canvas.Y_Label = "Time (s)";
    f.limits(0, 50000, 0, 0.004);
    f.points({10000, 20000, 30000, 40000}, {0.001, 0.0017, 0.0025, 0.0031}, {0, 1, 3, 5}, {1, 1, 2, 1});
    f.canvas.DataChanged();
    const QImage img = f.render();
    ASSERT_TRUE(img.save(testOutputPath("canvas-plot-powers.png")));
    EXPECT_EQ(f.canvas.PowerX, 4);
    EXPECT_EQ(f.canvas.Power, -3);
    EXPECT_EQ(f.canvas.xTickLabels(0, 460).at(1).label, "1");
    EXPECT_EQ(QString::fromStdString(f.canvas.xAxisTitle("D")), QString::fromUtf8("D \u00d7 10^4"));
    // The vertical title with its suffix is longer than a plain one.
    EXPECT_GT(darkIn(img, QRect(0, 0, f.canvas.x_bottom - 16, img.height())).height(), 80);
}

namespace {

// Runs of dark pixels along a line of the image, split where at least
// minGap light pixels lie between them: the words of a row or column of text.
int inkRuns(const QImage& img, const QRect& band, bool alongX, int minGap)
{
    int runs = 0, light = minGap;
    const int n = alongX ? band.width() : band.height();
    for (int i = 0; i < n; ++i) {
        const QRect slice = alongX ? QRect(band.left() + i, band.top(), 1, band.height())
                                   : QRect(band.left(), band.top() + i, band.width(), 1);
        if (darkIn(img, slice).isEmpty()) {
            ++light;
        } else {
            if (light >= minGap)
                ++runs;
            light = 0;
        }
    }
    return runs;
}

} // namespace

TEST(SectionCanvas, TickLabelsOfCloseTicksStayApart)
{
    // Ticks every 100 about 16 pixels apart under labels like "1000"; on the
    // vertical axis every 0.01 at the least step, 0.13 inch.
    PlotFixture f;
    f.canvas.X_Label = "Distance^2";
    f.canvas.Y_Label = "Time^2";
    f.limits(100, 2500, 0, 0.29);
    f.points({400, 1600}, {0.05, 0.2}, {0, 0}, {1, 1});
    f.canvas.DataChanged();
    const QImage img = f.render();
    ASSERT_TRUE(img.save(testOutputPath("canvas-plot-close-ticks.png")));
    const SectionCanvas& c = f.canvas;
    ASSERT_EQ(c.PowerX, 2);
    ASSERT_EQ(c.Power, -2);
    ASSERT_LT(c.sk, 11.0);

    // Every tick is drawn, only the labels are thinned, and each one drawn
    // stands apart from its neighbours by more than the gaps inside a label.
    const QFont font = c.monoFont(9);
    const QFontMetrics fm(font);
    const auto kept = c.xTickLabels(0, 460, QtTextMeasure(font));
    EXPECT_EQ(c.xTicks(0, 460).size(), 25u);
    EXPECT_LT(kept.size(), c.xTickLabels(0, 460).size());
    EXPECT_EQ(kept.front().label, "100");
    const QRect xBand(0, c.y_bottom + 7, img.width(), fm.height());
    EXPECT_EQ(inkRuns(img, xBand, true, 4), int(kept.size()));

    // The vertical labels are digits standing on their baseline, less than
    // an ascent tall, and an ascent is less than the least step: each label
    // is its own band of rows.
    EXPECT_LT(fm.ascent(), 0.13 * 72);
    const int labels = int(c.yTickLabels(fm.ascent(), 0, 326).size());
    EXPECT_EQ(labels, 30);
    const QRect yBand(c.x_bottom - 6 - fm.horizontalAdvance("0.29"), 0, fm.horizontalAdvance("0.29"), c.y_bottom + 6);
    EXPECT_EQ(inkRuns(img, yBand, false, 1), labels);
}

TEST(SectionCanvas, PointsOnTheEdgeAndTheJoiningLine)
{
    PlotFixture f;
    f.canvas.Lines = true;
    f.canvas.Point = false;
    f.canvas.Axis_Visible = false;
    f.limits(0, 10, 0, 10);
    // 1 and 3 shown, 2 hidden between them, 4 just outside the range.
    f.points({0, 5, 10, 10.5}, {0, 9, 10, 10}, {0, 0, 0, 0}, {1, 0, 1, 1});
    f.canvas.DataChanged();
    const QImage img = f.render();
    const SectionCanvas& c = f.canvas;
    // The segment joins 1 and 3 straight across the hidden point.
    const int mx = (c.XS(0) + c.XS(10)) / 2, my = (c.YS(0) + c.YS(10)) / 2;
    EXPECT_EQ(qGray(img.pixel(mx, my)), 0);
    EXPECT_EQ(rgb(img, c.XS(5), c.YS(9)), 0xFFFFFFu);
    // Nothing joins the point outside, and no symbols with Point off.
    EXPECT_EQ(qGray(img.pixel((c.XS(10) + c.XS(10.5)) / 2 + 1, c.YS(10))), 255);
    EXPECT_EQ(darkIn(img, QRect(c.x_top + 1, 0, 459 - c.x_top, c.y_bottom)), QRect());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_NE(rgb(img, x, y), c.ColorVis.rgb() & 0xFFFFFF);

    // With symbols: a point on the edge is drawn, one beyond it is not.
    f.canvas.Lines = false;
    f.canvas.Point = true;
    f.canvas.Refresh();
    const QImage pts = f.render();
    EXPECT_EQ(rgb(pts, c.XS(10) - 1, c.YS(10) + 1), c.ColorVis.rgb() & 0xFFFFFF);
    EXPECT_EQ(qGray(pts.pixel(c.XS(10.5), c.YS(10) + 1)), 255);
}

TEST(SectionCanvas, BackgroundIsDrawnOnlyWhenSomethingChanged)
{
    PlotFixture f;
    int backgrounds = 0;
    f.canvas.Paint = [&](QPainter& g) {
        ++backgrounds;
        g.fillRect(0, 0, 4, 4, Qt::red);  // the window may draw into the background
    };
    fillDemo(f);
    QImage img = f.render();
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(rgb(img, 1, 1), 0xFF0000u);
    EXPECT_EQ(rgb(f.canvas.offscreenPicture, 1, 1), 0xFF0000u);
    f.render();  // an expose only copies the buffer
    f.canvas.update();
    f.render();
    EXPECT_EQ(backgrounds, 1);
    f.canvas.Refresh();
    f.render();
    EXPECT_EQ(backgrounds, 2);
    f.canvas.set_Scales();
    f.render();
    EXPECT_EQ(backgrounds, 3);
    f.canvas.resize(470, 330);
    f.render();
    EXPECT_EQ(backgrounds, 4);
    EXPECT_EQ(f.canvas.mBuffer.size(), QSize(470, 330));
}

TEST(SectionCanvas, DegenerateDataDrawsAnEmptyPlotAndReturns)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { std::vector<double> xs, ys; int w, h; } cases[] = {
        {{0, 0}, {0, 0}, 460, 326},         // every point at 0: empty ranges
        {{3}, {7}, 460, 326},               // one point
        {{1, 2}, {1, 2}, 64, 64},           // a window shrunk below its margins
        {{1, 2}, {1, 2}, 10, 1},
        {{-1e308, 1e308}, {0, 1}, 460, 326},  // a range too wide for a double
        {{0, inf}, {0, 1}, 460, 326},
    };
    for (const auto& c : cases) {
        PlotFixture f(c.w, c.h);
        f.points(c.xs, c.ys, std::vector<std::int32_t>(c.xs.size(), 0), std::vector<std::int32_t>(c.xs.size(), 1));
        QElapsedTimer timer;
        timer.start();
        f.canvas.DataChanged();
        const QImage img = f.render();
        EXPECT_LT(timer.elapsed(), 2000) << c.w << "x" << c.h;
        EXPECT_EQ(img.size(), QSize(c.w, c.h));
    }
    // Empty ranges paint a blank control.
    PlotFixture f;
    f.points({0, 0}, {0, 0}, {0, 0}, {1, 1});
    f.canvas.DataChanged();
    EXPECT_EQ(darkIn(f.render(), QRect(0, 0, 460, 326)), QRect());
    EXPECT_TRUE(f.canvas.offscreenPicture.isNull());
}

TEST(SectionCanvas, ZoomWithTheModifierKeyAndUnzoomWithADoubleClick)
{
    PlotFixture f;
    fillDemo(f);
    f.render();
    const SectionCanvas& c = f.canvas;
    const double scaleX = c.scale_x, scaleY = c.scale_y;
    const QRect plot(QPoint(c.x_bottom, c.y_top), QPoint(c.x_top, c.y_bottom));

    // A box around the middle of the data.
    const QPoint a(c.XS(40), c.YS(50)), b(c.XS(60), c.YS(35));
    const double cx = c.XData((a.x() + b.x()) / 2), cy = c.YData((a.y() + b.y()) / 2);
    f.zoomDrag(a, b);
    EXPECT_FALSE(c.unzoomed);
    EXPECT_GT(c.scale_x, 5 * scaleX);
    EXPECT_GT(c.scale_y, 5 * scaleY);
    // The middle of the control now shows the boxed data.  (The top margin
    // grows with the zoom and the bottom one does not, so the box is not
    // centred to the pixel.)
    EXPECT_NEAR(c.XS(cx), 230, 25);
    EXPECT_GT(c.YData(163), 35);
    EXPECT_LT(c.YData(163), 50);
    EXPECT_GT(c.XData(230), 40);
    EXPECT_LT(c.XData(230), 60);
    EXPECT_LT(c.YS(cy), 326);
    const QImage zoomed = f.render();
    ASSERT_TRUE(zoomed.save(testOutputPath("canvas-plot-zoomed.png")));
    EXPECT_GE(c.Power, -1);  // finer ticks

    f.doubleClick(QPoint(200, 150));
    EXPECT_TRUE(c.unzoomed);
    EXPECT_DOUBLE_EQ(c.scale_x, scaleX);
    EXPECT_DOUBLE_EQ(c.scale_y, scaleY);
    EXPECT_EQ(QRect(QPoint(c.x_bottom, c.y_top), QPoint(c.x_top, c.y_bottom)), plot);
}

TEST(SectionCanvas, FarZoomNeverOverflowsOrHangs)
{
    PlotFixture f;
    f.canvas.Lines = true;
    fillDemo(f);
    f.render();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 12; ++i) {
        f.zoomDrag(QPoint(200, 150), QPoint(206, 156));
        f.render();
    }
    EXPECT_LT(timer.elapsed(), 5000);
    const SectionCanvas& c = f.canvas;
    EXPECT_GT(c.scWidth, 0);
    EXPECT_GT(c.scHeight, 0);
    EXPECT_LE(c.x_bottom, c.x_top);
    EXPECT_TRUE(std::isfinite(c.scale_x));
    f.doubleClick(QPoint(100, 100));
    EXPECT_EQ(c.scWidth, 460);
    EXPECT_EQ(c.y_bottom, 291);
}

TEST(SectionCanvas, ScrollBarsMoveThePlot)
{
    PlotFixture f;
    CanvasScrollBar h(Qt::Horizontal), v(Qt::Vertical);
    SectionCanvas& c = f.canvas;
    c.hScrollBar = &h;
    c.vScrollBar = &v;
    h.LinkTo(false, &c);
    v.LinkTo(true, &c);
    c.AspectFixed = false;
    fillDemo(f);
    f.render();

    f.zoomDrag(QPoint(100, 60), QPoint(200, 110));
    EXPECT_EQ(h.maximum(), c.scWidth - 460);
    EXPECT_EQ(h.value(), -c.scLeft);
    EXPECT_EQ(v.value(), -c.scTop);
    const std::int32_t left = c.x_bottom, right = c.x_top, top = c.y_top;
    const double scale = c.scale_x;
    const double dataAt = c.XData(100);

    h.setValue(h.value() + 30);
    EXPECT_EQ(c.x_bottom, left - 30);
    EXPECT_EQ(c.x_top, right - 30);
    EXPECT_EQ(c.y_top, top);
    EXPECT_DOUBLE_EQ(c.scale_x, scale);
    EXPECT_DOUBLE_EQ(c.XData(70), dataAt);
    v.setValue(0);
    EXPECT_EQ(c.scTop, 0);
    const QImage img = f.render();
    EXPECT_EQ(img.size(), QSize(460, 326));
}

namespace {

// How long, in nanoseconds, the process's threads other than this one have
// run; -1 where the system does not tell.
std::int64_t otherThreadsRunTime()
{
    const std::filesystem::path tasks("/proc/self/task");
    if (!std::filesystem::exists(tasks / std::to_string(gettid()) / "schedstat"))
        return -1;
    std::int64_t total = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        if (task.path().filename() == std::to_string(gettid()))
            continue;
        std::ifstream stat(task.path() / "schedstat");
        std::int64_t ns = 0;
        if (stat >> ns)
            total += ns;
    }
    return total;
}

} // namespace

// A picture, however crowded, is drawn on the window thread alone, and no
// thread of the program works, or keeps itself awake, after it.
TEST(SectionCanvas, APictureIsDrawnOnTheWindowThreadAlone)
{
    PlotFixture f(900, 700);
    f.limits(0, 100, 0, 80);
    std::vector<double> xs, ys;
    std::vector<std::int32_t> kinds, vis;
    for (int i = 0; i < 20000; ++i) {
        xs.push_back(2 + (i * 37) % 96);
        ys.push_back(1 + (i * 53 % 780) / 10.0);
        kinds.push_back(std::vector<std::int32_t>{3, 5, 7, 9}[i % 4]);
        vis.push_back(1);
    }
    f.points(xs, ys, kinds, vis);
    f.canvas.DataChanged();
    f.render();
    const std::int64_t before = otherThreadsRunTime();
    if (before < 0)
        GTEST_SKIP() << "the system does not tell how long each thread ran";
    for (int i = 0; i < 3; ++i) {
        f.canvas.Refresh();
        f.render();
    }
    // Long enough for any thread that stays awake after a picture to show.
    QThread::msleep(20);
    EXPECT_LT(otherThreadsRunTime() - before, 2'000'000) << "nanoseconds run by other threads";
}
