// The windows at 10, 96 and 1000 geophones, every arrival shown and a pick in
// every pick column, as the screen, a copied picture and a printed page show
// them, compared pixel for pixel with pictures kept in tests/app/golden/.
// Where the plot holds more traces than pixel rows (1000 geophones in a plot
// of the window's first size) the traces and picks are thinned: there only
// the plot box and the labels beside it may differ, and which points are
// left out is checked apart.
//
// SONDRIX_WRITE_GOLDEN=1 in the environment writes the pictures there
// instead of comparing (only for a deliberate change of the look).

#include "canvas/canvasscrollbar.h"
#include "canvas/plotsymbols.h"
#include "canvas/sectioncanvas.h"
#include "core/numbers.h"
#include "core/seismogramtraces.h"
#include "datawindowfixture.h"
#include "plot/plotwindow.h"
#include "section/sectionwindow.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <map>
#include <utility>
#include <vector>

namespace {

QString goldenPath(const QString& name)
{
    return QDir(QStringLiteral(SONDRIX_GOLDEN_PICTURES)).filePath(name + QStringLiteral(".png"));
}

bool writingGolden()
{
    return qEnvironmentVariableIntValue("SONDRIX_WRITE_GOLDEN") == 1;
}

// The pixels that differ, as the failure message gives them; the picture is
// also left in the test output, beside a map of the differences.
QString differences(const QImage& actual, const QImage& expected, const QString& name)
{
    actual.save(testOutputPath(name + QStringLiteral("_actual.png")));
    if (expected.isNull())
        return QStringLiteral("no golden picture %1").arg(goldenPath(name));
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, golden %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    QImage map(actual.size(), QImage::Format_RGB32);
    map.fill(Qt::white);
    int count = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                map.setPixel(x, y, qRgb(255, 0, 0));
                if (count++ == 0)
                    first = QPoint(x, y);
            }
    if (count == 0)
        return {};
    map.save(testOutputPath(name + QStringLiteral("_differences.png")));
    return QStringLiteral("%1 pixels differ, the first at (%2, %3)").arg(count).arg(first.x()).arg(first.y());
}

// The golden picture of that name, or a null one while they are written.
QImage golden(const QImage& actual, const QString& name)
{
    if (writingGolden()) {
        EXPECT_TRUE(actual.save(goldenPath(name), "PNG", 0)) << name.toStdString();
        return {};
    }
    return QImage(goldenPath(name)).convertToFormat(QImage::Format_RGB32);
}

// Every picture is opaque: compared without alpha, kept at the highest
// compression.
void expectLooksAsBefore(const QImage& picture, const QString& name)
{
    const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    const QImage expected = golden(actual, name);
    if (writingGolden())
        return;
    const QString diff = differences(actual, expected, name);
    EXPECT_TRUE(diff.isEmpty()) << name.toStdString() << ": " << diff.toStdString();
}

// The same, but inside `thinned` the picture may differ.
void expectLooksAsBeforeOutside(const QImage& picture, const QRect& thinned, const QString& name)
{
    QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    QImage expected = golden(actual, name);
    if (writingGolden())
        return;
    ASSERT_EQ(actual.size(), expected.size()) << name.toStdString();
    QPainter(&actual).fillRect(thinned, Qt::magenta);
    QPainter(&expected).fillRect(thinned, Qt::magenta);
    const QString diff = differences(actual, expected, name + QStringLiteral("_outside"));
    EXPECT_TRUE(diff.isEmpty()) << name.toStdString() << ": " << diff.toStdString();
}

class PlotPicturesTest : public DataWindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Utilities::pulseLength = 0.015;
        // The pictures are kept as the set-up's fonts draw them.
        useSetUpFonts();
        Menu::instance().setText(QStringLiteral("ViewDataPoints"), QStringLiteral("&Hide Data Points"));
        DataWindowTest::SetUp();
    }
    void TearDown() override
    {
        if (m) {
            if (m->myPlotWindow)
                delete m->myPlotWindow->window();
            if (m->mySectionWindow)
                delete m->mySectionWindow->window();
        }
        DataWindowTest::TearDown();
    }

    PlotWindow* plot() const { return dynamic_cast<PlotWindow*>(m->myPlotWindow); }
    SectionWindow* section() const { return dynamic_cast<SectionWindow*>(m->mySectionWindow); }

    // n geophones under a stack of layers (more for a longer spread), every
    // arrival shown, a pick 1 ms after the model's time in every pick
    // column, and the Data, Plot and Cross section windows open.
    void openSpread(int geophones)
    {
        const int layers = geophones >= 1000 ? 20 : (geophones >= 96 ? 5 : 3);
        m->EditNumGeophones->setText(QString::number(geophones));
        for (int i = 1; i < layers; ++i)
            m->addLayer();
        showEveryArrival();
        m->calculateTimes();
        ASSERT_NE(openFromMenu(), nullptr);
        pickEveryColumn();
        QApplication::setActiveWindow(m);
        choose("WindowPlot");
        QApplication::setActiveWindow(m);
        choose("WindowSection");
        m->calculateTimes();
        QApplication::processEvents();
        ASSERT_NE(plot(), nullptr);
        ASSERT_NE(section(), nullptr);
    }

    // The plot on a page 8.5 inches wide (and 11 high, a letter page, unless
    // given) at the given dots per inch.
    static QImage printedPage(SectionCanvas& canvas, int dpi = 100, int inchesHigh = 11)
    {
        QImage page(dpi * 17 / 2, dpi * inchesHigh, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        QPainter g(&page);
        EXPECT_TRUE(canvas.PrintPicture(g, 0, page.width(), dpi));
        g.end();
        return page;
    }
};

} // namespace

TEST_P(PlotPicturesTest, ScreenPictureAndPageLookAsBefore)
{
    const int n = GetParam();
    openSpread(n);
    if (HasFatalFailure())
        return;
    const QString at = QString::number(n);
    SectionCanvas& canvas = *plot()->myPlotCanvas;
    const bool dense = n >= 1000;
    EXPECT_EQ(canvas.tracesThinned(), dense);
    if (!dense) {
        expectLooksAsBefore(plot()->grab().toImage(), QStringLiteral("plot_screen_") + at);
        expectLooksAsBefore(canvas.MakePicture(), QStringLiteral("plot_picture_") + at);
        expectLooksAsBefore(printedPage(canvas), QStringLiteral("plot_page_") + at);
        // The screen again after printing, which lays the traces out at the
        // page's scale and back.
        expectLooksAsBefore(plot()->grab().toImage(), QStringLiteral("plot_screen_") + at);
    } else {
        // The plot box, a symbol's size around it, and the labels right of it.
        const QRect box(QPoint(canvas.x_bottom - 8, canvas.y_top - 8),
                        QPoint(canvas.width() - 1, canvas.y_bottom + 8));
        expectLooksAsBeforeOutside(plot()->grab().toImage(), box.translated(canvas.mapTo(plot(), QPoint())),
                                   QStringLiteral("plot_screen_") + at);
        expectLooksAsBeforeOutside(canvas.MakePicture(), box, QStringLiteral("plot_picture_") + at);
        // At 250 dots per inch every trace has a pixel row of the page.
        expectLooksAsBefore(printedPage(canvas, 250, 6), QStringLiteral("plot_page250_") + at);
    }
    expectLooksAsBefore(data()->grab().toImage(), QStringLiteral("data_screen_") + at);
    expectLooksAsBefore(section()->grab().toImage(), QStringLiteral("section_screen_") + at);

    // Zoomed into the middle of the plot (the zoom key of the plot held
    // while a box is dragged).
    const QPoint from(canvas.width() / 3, canvas.height() / 3), to(canvas.width() / 2, canvas.height() / 2);
    const Qt::KeyboardModifiers zoomKey = canvas.ZoomKey == "Shift"     ? Qt::ShiftModifier
                                          : canvas.ZoomKey == "Command" ? Qt::ControlModifier
                                                                        : Qt::AltModifier;
    QTest::mousePress(&canvas, Qt::LeftButton, zoomKey, from);
    QTest::mouseMove(&canvas, to);
    QTest::mouseRelease(&canvas, Qt::LeftButton, zoomKey, to);
    QApplication::processEvents();
    ASSERT_FALSE(canvas.unzoomed);
    expectLooksAsBefore(plot()->grab().toImage(), QStringLiteral("plot_zoomed_") + at);

    // Scrolled down by a page, the traces move up with the axes and the
    // picks: what showed d pixels down now shows at the top.
    const QImage zoomed = canvas.grab().toImage();
    const std::int32_t topBefore = canvas.scTop;
    plot()->VertScrollBar->setValue(plot()->VertScrollBar->value() + plot()->VertScrollBar->pageStep());
    QApplication::processEvents();
    const int d = topBefore - canvas.scTop;
    ASSERT_GT(d, 0);
    ASSERT_LT(d, canvas.height());
    // A trace whose baseline lies above the canvas has its origin rounded
    // towards zero, a pixel off the shift: the rows it reaches are left out.
    int above = 0;
    for (std::size_t t = 1; t <= canvas.myTraces->size(); ++t)
        if (const double y = canvas.YSreal(canvas.myTraces->baseline(t)); y < 0)
            above = std::max(above, int(y + canvas.myTraces->reach(t) * canvas.scale_y) + 2);
    above = std::min(above, canvas.height() - d - 1);
    const QImage scrolled = canvas.grab().toImage();
    const QImage shifted = zoomed.copy(0, d + above, zoomed.width(), zoomed.height() - d - above);
    const QImage top = scrolled.copy(0, above, scrolled.width(), scrolled.height() - d - above);
    const QString diff = differences(top, shifted, QStringLiteral("plot_scrolled_") + at);
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();

    // A plot tall enough to give every one of the traces pixel rows of its own.
    canvas.unzoomTo(canvas.width(), canvas.height());
    plot()->setClientGeometry(20, 20, 1150, 600);
    QApplication::processEvents();
    EXPECT_FALSE(canvas.tracesThinned());
    expectLooksAsBefore(plot()->grab().toImage(), QStringLiteral("plot_tall_") + at);
}

// Where the traces are thinned (1000 geophones), a point is left out only
// when a later point of the same look (pixel, symbol, colour, error bars)
// is drawn over it; elsewhere none is.  Checked against a search of the
// later points on the same pixel, with the colour each point placed takes
// from the last one placed before it.
TEST_P(PlotPicturesTest, PointsLeftOutAreOnlyThoseALaterTwinCovers)
{
    openSpread(GetParam());
    if (HasFatalFailure())
        return;
    const SectionCanvas& canvas = *plot()->myPlotCanvas;
    EXPECT_EQ(canvas.tracesThinned(), GetParam() >= 1000);
    SectionCanvas::PlacedPoints placed;
    canvas.placePoints(placed);

    const std::size_t n = canvas.pointCount();
    ASSERT_GT(n, 0u);
    struct Look {
        std::int32_t x, y, kind, visibility, yBar, xBar;
        bool operator==(const Look&) const = default;
    };
    const auto look = [&](std::size_t i) {
        return Look{canvas.XS(canvas.xd_Data[i]), canvas.YS(canvas.yd_Data[i]), canvas.shape[i], canvas.pt_vis[i],
                    canvas.yd_err[i] > 0 ? Int32(canvas.yd_err[i] * canvas.scale_y) : -1,
                    canvas.xd_err[i] > 0 ? Int32(canvas.xd_err[i] * canvas.scale_x) : -1};
    };
    const auto inside = [&](const Look& l) {
        return canvas.x_bottom <= l.x && l.x <= canvas.x_top && canvas.y_top <= l.y && l.y <= canvas.y_bottom;
    };
    const auto ownColour = [&](const Look& l) { return (l.visibility == 1 || l.visibility == 2) && inside(l); };
    // The points of each pixel, in drawing order: a twin can only be there.
    std::vector<Look> looks(n + 1);
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::size_t>> atPixel;
    for (std::size_t i = 1; i <= n; ++i) {
        looks[i] = look(i);
        atPixel[{looks[i].x, looks[i].y}].push_back(i);
    }

    std::vector<SectionCanvas::PlacedPoint> expected;
    QColor colour = Qt::black;
    std::size_t leftOut = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        const Look& l = looks[i];
        if (!inside(l) || l.visibility == 0)
            continue;
        bool covered = false;
        if (canvas.tracesThinned() && ownColour(l))
            for (const std::size_t j : atPixel[{l.x, l.y}])
                covered = covered || (j > i && ownColour(looks[j]) && looks[j] == l);
        if (covered) {
            ++leftOut;
            continue;
        }
        if (l.visibility == 1)
            colour = canvas.ColorVis;
        else if (l.visibility == 2)
            colour = canvas.ColorSel;
        expected.push_back({l.x, l.y, l.kind, l.yBar, l.xBar, colour});
        if (Utilities::symbolSetsColour(l.kind, true))
            colour = canvas.ColorLine;
    }
    if (GetParam() >= 1000) {
        EXPECT_GT(leftOut, 0u);
    }
    ASSERT_EQ(placed.points.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const SectionCanvas::PlacedPoint &a = placed.points[k], &b = expected[k];
        ASSERT_TRUE(a.x == b.x && a.y == b.y && a.kind == b.kind && a.yBar == b.yBar && a.xBar == b.xBar &&
                    a.colour == b.colour)
            << "point " << k << " of " << expected.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Spreads, PlotPicturesTest, ::testing::Values(10, 96, 1000));
