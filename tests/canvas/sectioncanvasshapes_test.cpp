// The canvas draws its polygons and traces on the screen, in its picture and
// on paper, and places them again whenever it sets its scales.

#include "canvas/sectioncanvas.h"
#include "core/polygonthing.h"
#include "core/wigglething.h"
#include "platform/pagesettings.h"
#include "core/numbers.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr QRgb kTraceGrey = 0xFF606060;

// Three coloured, labelled layers below two traces that run beyond both
// sides of the plot rectangle.
class ShapesCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted().clear();
        canvas = std::make_unique<SectionCanvas>();
        canvas->resize(460, 326);
        canvas->show();
        QApplication::processEvents();
        canvas->ShowAxisLabels = true;
        canvas->Graph_Title = "Shapes";
        canvas->X_Label = "Time";
        canvas->Y_Label = "Distance";
        canvas->fixXlimits = canvas->fixYlimits = true;
        canvas->x_Min = 0;
        canvas->x_Max = 100;
        canvas->y_Min = 0;
        canvas->y_Max = 100;

        addPolygon(0xE04040, "1500 m/s", {{10, 60}, {50, 60}, {50, 40}, {10, 40}});
        addPolygon(0x40C040, "2400 m/s", {{55, 60}, {95, 60}, {95, 40}, {55, 40}});
        addPolygon(0x4060E0, "4000 m/s", {{20, 35}, {80, 35}, {50, 5}});
        addTrace(88);
        addTrace(72);

        canvas->DataChanged();
        canvas->repaint();
        QApplication::processEvents();
    }

    void addPolygon(RgbColor colour, const char* label, std::vector<std::pair<double, double>> points)
    {
        auto p = std::make_shared<PolygonThing>();
        p->mySectionCanvas = canvas.get();
        p->myColor = colour;
        p->label = label;
        for (const auto& [x, y] : points)
            p->appendRawPoint(x, y);
        canvas->myPolygons.push_back(p);
    }

    // A trace from time -10 to 110 swinging 6 units about its baseline.
    void addTrace(double baseline)
    {
        auto t = std::make_shared<WiggleThing>();
        t->mySectionCanvas = canvas.get();
        t->myColor = 0x606060;
        std::vector<double> times{0}, distances{0};
        for (double time = -10; time <= 110; time += 0.5) {
            times.push_back(time);
            distances.push_back(baseline + 6 * std::sin((time + 10) / 4));
        }
        t->loadRawPoints(times, distances);
        canvas->myWiggles.push_back(t);
    }

    static int count(const QImage& img, QRect area, const std::function<bool(QRgb)>& match)
    {
        area &= img.rect();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += match(img.pixel(x, y));
        return n;
    }
    static int countColour(const QImage& img, QRgb colour, QRect area)
    {
        return count(img, area, [colour](QRgb p) { return p == colour; });
    }
    static int countDark(const QImage& img, QRect area)
    {
        return count(img, area, [](QRgb p) { return qGray(p) < 96; });
    }

    // The polygons and their labels, as every picture of the plot shows them.
    void expectPolygons(const QImage& img, double scale = 1)
    {
        for (std::size_t i = 1; i < canvas->myPolygons.size(); ++i) {
            const PolygonThing& p = *canvas->myPolygons[i];
            const QRgb fill = 0xFF000000 | p.myColor;
            // Solid in its colour, with its label in black at its spot.
            EXPECT_GT(countColour(img, fill, QRect(p.labelX - 25, p.labelY - 12, 50, 24)), 300 * scale * scale) << i;
            EXPECT_GT(countDark(img, QRect(p.labelX - 25, p.labelY - 6, 50, 12)), 10 * scale) << i;
            // A thin dark outline on its first edge, none inside next to it.
            const int midX = (p.x[1] + p.x[2]) / 2, edgeY = p.y[1];
            EXPECT_GT(countDark(img, QRect(midX - 5, edgeY - 1, 10, 3)), 4) << i;
            EXPECT_EQ(countDark(img, QRect(midX - 5, edgeY - 8, 10, 4)), 0) << i;
        }
    }

    std::unique_ptr<SectionCanvas> canvas;
};

}  // namespace

TEST_F(ShapesCanvas, PictureShowsPolygonsAndClippedTracesWithFilledLobes)
{
    const QImage picture = canvas->MakePicture();
    ASSERT_FALSE(picture.isNull());
    picture.save(testOutputPath("shapes_picture.png"));
    expectPolygons(picture);

    for (std::size_t i = 1; i < canvas->myWiggles.size(); ++i) {
        const WiggleThing& t = *canvas->myWiggles[i];
        const int base = Int32(t.y[1]);
        const int amp = canvas->YS(0) - canvas->YS(6);
        const QRect rows(0, base - amp - 2, picture.width(), 2 * amp + 5);
        // Grey lobes above the baseline, none below it.
        EXPECT_GT(countColour(picture, kTraceGrey, QRect(canvas->x_bottom, base - amp, canvas->x_top - canvas->x_bottom,
                                                         amp)),
                  500)
            << i;
        EXPECT_EQ(countColour(picture, kTraceGrey, QRect(0, base + 2, picture.width(), amp + 2)), 0) << i;
        // Clipped at the left and right edges: nothing of the trace beyond
        // them but its distance, printed from 4 pixels right of the edge.
        // (The figures sit at point 1's whole pixel, which may lie up to a
        // pixel left of the exact point.)
        EXPECT_EQ(countColour(picture, kTraceGrey, QRect(0, rows.top(), canvas->x_bottom - 1, rows.height())), 0)
            << i;
        EXPECT_EQ(countDark(picture, QRect(canvas->x_bottom - 4, rows.top(), 3, rows.height())), 0) << i;
        EXPECT_EQ(countColour(picture, kTraceGrey, QRect(canvas->x_top + 1, rows.top(), 100, rows.height())), 0) << i;
        EXPECT_EQ(countDark(picture, QRect(canvas->x_top + 1, rows.top(), 3, rows.height())), 0) << i;
        EXPECT_GT(countDark(picture, QRect(canvas->x_top + 4, base - 6, 40, 12)), 10) << i;
        // The outline runs inside the rectangle right up to both edges.
        EXPECT_GT(countDark(picture, QRect(canvas->x_bottom, rows.top(), 3, rows.height())), 0) << i;
        EXPECT_GT(countDark(picture, QRect(canvas->x_top - 2, rows.top(), 3, rows.height())), 0) << i;
    }
}

TEST_F(ShapesCanvas, ScreenCompositionShowsThePolygons)
{
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    shown.save(testOutputPath("shapes_screen.png"));
    expectPolygons(shown);
    EXPECT_GT(countColour(shown, kTraceGrey, shown.rect()), 1000);
}

TEST_F(ShapesCanvas, PrintedPageShowsTheShapesAndTheScreenIsRestored)
{
    const PolygonThing& polygon = *canvas->myPolygons[1];
    const WiggleThing& trace = *canvas->myWiggles[1];
    const auto polygonX = polygon.x;
    const auto traceY = trace.y;
    const std::int32_t labelX = polygon.labelX;

    // A 216 dpi page image, three times the screen's size.
    QImage page(1700, 2200, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        QPainter g(&page);
        ASSERT_TRUE(canvas->PrintPicture(g, 0, page.width(), 216));
    }
    page.save(testOutputPath("shapes_page_216dpi.png"));
    EXPECT_GT(countColour(page, 0xFFE04040, page.rect()), 20000);
    EXPECT_GT(countColour(page, 0xFF4060E0, page.rect()), 20000);
    EXPECT_GT(countColour(page, kTraceGrey, page.rect()), 5000);

    EXPECT_EQ(polygon.x, polygonX);
    EXPECT_EQ(polygon.labelX, labelX);
    EXPECT_EQ(trace.y, traceY);

    // The same page as a PDF file.
    const QString page216 = testOutputPath("shapes_page_216dpi.pdf");
    {
        QPdfWriter writer(page216);
        writer.setResolution(216);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter g(&writer);
        ASSERT_TRUE(canvas->PrintPicture(g, 0, writer.width(), 216));
    }
    EXPECT_GT(QFile(page216).size(), 1000);
    EXPECT_EQ(polygon.x, polygonX);

    // Through the print command, into a PDF file.
    PrintSetup::instance().PageSettings.clear();
    const QString pdf = testOutputPath("shapes_print.pdf");
    QFile::remove(pdf);
    scripted().answer(true);
    scripted().answer(pdf);
    EXPECT_TRUE(canvas->printPlot());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");
    EXPECT_EQ(polygon.x, polygonX);
    PrintSetup::instance().PageSettings.clear();
}

TEST_F(ShapesCanvas, NewRangesMoveEveryShapeButNoDataPoint)
{
    const PolygonThing& polygon = *canvas->myPolygons[2];
    const WiggleThing& trace = *canvas->myWiggles[2];
    const std::vector<std::int32_t> polygonX = polygon.x;
    const std::vector<double> polygonRaw = polygon.x_raw;
    const std::vector<double> traceX = trace.x, traceRaw = trace.x_raw;
    const auto figure = trace.myFigure;

    canvas->x_Max = 200;
    canvas->set_Scales();
    EXPECT_EQ(polygon.x_raw, polygonRaw);
    EXPECT_EQ(trace.x_raw, traceRaw);
    EXPECT_EQ(polygon.x[2] - canvas->x_bottom, (polygonX[2] - canvas->x_bottom) / 2);
    EXPECT_NEAR(trace.x[5] - canvas->x_bottom, (traceX[5] - canvas->x_bottom) / 2, 1e-9);
    EXPECT_NE(trace.myFigure, figure);

    // A polygon that lost its figure draws nothing, label included.
    auto bare = std::make_shared<PolygonThing>();
    bare->label = "none";
    canvas->myPolygons = {nullptr, bare, nullptr};
    canvas->myWiggles = {nullptr, nullptr};
    canvas->set_Scales();
    const QImage picture = canvas->MakePicture();
    // Its label would be centred on (0, 0), above the axis labels.
    EXPECT_EQ(countDark(picture, QRect(0, 0, 40, 6)), 0);
}

TEST_F(ShapesCanvas, PolygonDataPointsComeBackFromMovedScreenPoints)
{
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored axes" : "normal axes");
        canvas->reverse_x = canvas->reverse_y = mirrored;
        canvas->set_Scales();
        PolygonThing& p = *canvas->myPolygons[1];
        // The screen points moved by hand, as an edit would.
        for (std::size_t i = 1; i < p.x.size(); ++i) {
            p.x[i] += 7 * static_cast<std::int32_t>(i);
            p.y[i] -= 5;
        }
        const std::vector<std::int32_t> movedX = p.x, movedY = p.y;
        const auto figure = p.myFigure;
        const std::int32_t labelX = p.labelX, labelY = p.labelY;

        canvas->setPolygonsRawData(p);
        ASSERT_EQ(p.x_raw.size(), 5u);
        ASSERT_EQ(p.y_raw.size(), 5u);
        const SectionCanvas& c = *canvas;
        for (std::size_t i = 1; i <= 4; ++i) {
            const double x = mirrored ? (c.x_top - p.x[i]) / c.scale_x + c.x_Min
                                      : (p.x[i] - c.x_bottom) / c.scale_x + c.x_Min;
            const double y = mirrored ? (p.y[i] - c.y_top) / c.scale_y + c.y_Min
                                      : (c.y_bottom - p.y[i]) / c.scale_y + c.y_Min;
            EXPECT_DOUBLE_EQ(p.x_raw[i], x) << i;
            EXPECT_DOUBLE_EQ(p.y_raw[i], y) << i;
        }
        // The figure and label stay until the polygon rebuilds itself; then
        // it lies where its screen points were moved to.
        EXPECT_EQ(p.myFigure, figure);
        EXPECT_EQ(p.labelX, labelX);
        EXPECT_EQ(p.labelY, labelY);
        p.rebuildFromRaw();
        EXPECT_EQ(p.x, movedX);
        EXPECT_EQ(p.y, movedY);
    }

    // No points: nothing changes.
    PolygonThing empty;
    canvas->setPolygonsRawData(empty);
    EXPECT_EQ(empty.x_raw, std::vector<double>{0.0});

    // Fewer data points than screen points are never written past.
    PolygonThing uneven;
    uneven.x = {0, 10, 20, 30};
    uneven.y = {0, 10, 20, 30};
    uneven.x_raw = {0, 1};
    uneven.y_raw = {0, 1};
    EXPECT_THROW(canvas->setPolygonsRawData(uneven), std::out_of_range);
    EXPECT_EQ(uneven.x_raw.size(), 2u);
}

TEST_F(ShapesCanvas, FarZoomDrawsWithoutTrouble)
{
    // About a billion pixels per unit: every figure reaches far beyond the
    // device on both sides.
    canvas->x_Min = 49.9999995;
    canvas->x_Max = 50.0000005;
    canvas->y_Min = 49.9999995;
    canvas->y_Max = 50.0000005;
    canvas->set_Scales();
    const QImage picture = canvas->MakePicture();
    ASSERT_FALSE(picture.isNull());
    picture.save(testOutputPath("shapes_far_zoom.png"));
    // The view is centred on the right edge of the red layer: red on the
    // left, the white gap before the green layer on the right.
    const QRect left(canvas->x_bottom + 5, canvas->y_top + 5, 100, 100);
    const QRect right(canvas->x_top - 105, canvas->y_top + 5, 100, 100);
    EXPECT_EQ(countColour(picture, 0xFFE04040, left), 100 * 100);
    EXPECT_EQ(countColour(picture, 0xFFE04040, right), 0);
}

TEST_F(ShapesCanvas, PrintedTraceLabelsAndALongTitleStayOnThePage)
{
    canvas->Graph_Title = "Model traces for direct, air, ground roll, first refracted, 12 reflected waves";
    // The plot area in a colour of its own, so that its right edge can be found.
    const QRgb fill = 0xFFFFE8C0;
    canvas->ColorFill = QColor(fill);
    for (int dpi : {300, 600}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        // A page of 4 by 3.5 inches, the plot across its whole width.
        QImage page(4 * dpi, 7 * dpi / 2, QImage::Format_ARGB32);
        page.fill(Qt::white);
        {
            QPainter g(&page);
            ASSERT_TRUE(canvas->PrintPicture(g, 0, page.width(), dpi));
        }
        if (dpi == 300)
            page.save(testOutputPath("traces_page_300dpi.png"));
        // No ink runs into either side edge: the title under the plot and the
        // traces' distances beside it are whole, and the distances are there.
        const int edge = dpi / 100;
        EXPECT_EQ(countDark(page, QRect(page.width() - edge, 0, edge, page.height())), 0);
        EXPECT_EQ(countDark(page, QRect(0, 0, edge, page.height())), 0);
        int plotRight = -1;
        for (int x = page.width() - 1; x >= 0 && plotRight < 0; --x)
            if (countColour(page, fill, QRect(x, 0, 1, page.height())) > 0)
                plotRight = x;
        ASSERT_GT(plotRight, page.width() / 2);
        EXPECT_GT(countDark(page, QRect(plotRight + 2, 0, page.width(), page.height())), 20);
    }
}
