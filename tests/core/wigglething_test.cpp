// The seismogram trace: loading and placing its points, and its outline and
// lobe figures.

#include "shapefixture.h"
#include "core/wigglething.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

void setScreenPoints(WiggleThing& t, std::vector<double> xs, std::vector<double> ys)
{
    t.x = std::move(xs);
    t.y = std::move(ys);
}

// The Plot window's horizontal traces on a plot rectangle from x 50 to 250.
class TraceFigure : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas.x_bottom = 50;
        canvas.x_top = 250;
        canvas.y_top = 0;
        canvas.y_bottom = 100;
        trace.mySectionCanvas = &canvas;
        trace.myColor = 0x606060;
    }

    Segments outline() const { return trace.myFigure ? trace.myFigure->segments : Segments{}; }
    Segments lobes() const { return trace.myFill ? trace.myFill->segments : Segments{}; }

    CanvasState canvas;
    WiggleThing trace;
};

}  // namespace

TEST(WiggleThing, NewTraceHoldsNothingAndDrawsNothing)
{
    WiggleThing t;
    EXPECT_EQ(t.x.size(), 1u);
    EXPECT_EQ(t.x_raw.size(), 1u);
    EXPECT_FALSE(t.verticalOrient || t.labelLeft || t.labelRight || t.editing);
    t.rebuildFromRaw();
    EXPECT_EQ(t.x.size(), 1u);
    EXPECT_EQ(t.y.size(), 1u);
    EXPECT_EQ(t.myFigure, nullptr);
    EXPECT_EQ(t.myFill, nullptr);
    t.findLabelSpot();
    EXPECT_EQ(t.labelX, 0);
    EXPECT_EQ(t.labelY, 0);
}

TEST(WiggleThing, LoadRawPointsSkipsElementZeroAndFitsEveryArray)
{
    CanvasState canvas;
    layOut(canvas, 0, 100, 0, 10, 0, 1000, 0, 100);  // 10 pixels per unit both ways
    WiggleThing t;
    t.mySectionCanvas = &canvas;
    t.x_raw[0] = 42;
    t.loadRawPoints({9, 0, 1, 2, 10.037}, {9, 5, 6, 4, 5});
    EXPECT_EQ(t.x_raw, (std::vector<double>{42, 0, 1, 2, 10.037}));
    EXPECT_EQ(t.y_raw, (std::vector<double>{0, 5, 6, 4, 5}));
    ASSERT_EQ(t.x.size(), 5u);
    // Screen points keep their fractions, where a polygon would round.
    EXPECT_DOUBLE_EQ(t.x[4], 100.37);
    EXPECT_DOUBLE_EQ(t.y[2], 40);
    EXPECT_NE(t.myFigure, nullptr);
    EXPECT_NE(t.myFill, nullptr);

    t.loadRawPoints({0, 0, 1}, {0, 5, 6});
    EXPECT_EQ(t.x_raw.size(), 3u);
    EXPECT_EQ(t.y_raw.size(), 3u);
    EXPECT_EQ(t.x.size(), 3u);
    EXPECT_EQ(t.y.size(), 3u);

    t.loadRawPoints({0}, {0});
    EXPECT_EQ(t.x_raw.size(), 1u);
    EXPECT_EQ(t.x.size(), 1u);
    EXPECT_EQ(t.myFigure, nullptr);
}

TEST(WiggleThing, ShortDistanceArrayIsRefusedWithoutReadingPastIt)
{
    WiggleThing t;
    EXPECT_THROW(t.loadRawPoints({0, 1, 2, 3}, {0, 5, 6}), std::out_of_range);
    // The points copied before the end stay.
    EXPECT_EQ(t.x_raw, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(t.y_raw, (std::vector<double>{0, 5, 6}));
    // Data points of uneven lengths are refused again on the next rebuild.
    EXPECT_THROW(t.rebuildFromRaw(), std::out_of_range);
}

TEST(WiggleThing, WithoutCanvasOrHandlersEveryScreenPointIsZero)
{
    WiggleThing t;
    t.loadRawPoints({0, 0, 1, 2}, {0, 5, 6, 4});
    EXPECT_EQ(t.x, (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(t.y, (std::vector<double>{0, 0, 0, 0}));
    ASSERT_NE(t.myFigure, nullptr);
    EXPECT_NE(t.myFill, nullptr);

    // Handlers answer whole pixels, stored as doubles.
    t.xs = [](WiggleThing&, double v) { return std::int32_t(v * 10); };
    t.rebuildFromRaw();
    EXPECT_EQ(t.x, (std::vector<double>{0, 0, 10, 20}));
}

TEST(WiggleThing, PointInsideInDoublesWithHalfOpenSpans)
{
    WiggleThing t;
    EXPECT_FALSE(t.pointInside(0, 0));
    setScreenPoints(t, {0, 10.5, 20.5, 20.5, 10.5}, {0, 10.5, 10.5, 20.5, 20.5});
    EXPECT_TRUE(t.pointInside(15, 15));
    EXPECT_FALSE(t.pointInside(10, 15));
    EXPECT_TRUE(t.pointInside(20, 15));
    EXPECT_FALSE(t.pointInside(21, 15));
    EXPECT_FALSE(t.pointInside(15, 10));
    // An edge along one screen x never counts.
    setScreenPoints(t, {0, 10, 10, 10}, {0, 0, 20, 40});
    EXPECT_FALSE(t.pointInside(10, 10));
}

TEST_F(TraceFigure, AllInsideWorkedExample)
{
    setScreenPoints(trace, {0, 100, 110, 120, 130}, {0, 80, 70, 90, 80});
    trace.rebuildFigure();
    EXPECT_EQ(outline(), (Segments{{-50, 0, 0, 0},
                                   {0, 0, 10, -10},
                                   {10, -10, 20, 10},
                                   {20, 10, 30, 0},
                                   {30, 0, 30, 0},
                                   {30, 0, 150, 0},
                                   {150, 0, -50, 0}}));
    EXPECT_EQ(lobes(), (Segments{{-50, 0, 0, 0},
                                 {0, 0, 10, -10},
                                 {10, -10, 15, 0},
                                 {15, 0, 30, 0},
                                 {30, 0, 30, 0},
                                 {30, 0, 30, 0},
                                 {30, 0, 150, 0},
                                 {150, 0, -50, 0},
                                 {-50, 0, -50, 0},
                                 {-50, 0, -50, 0}}));
    // An unfilled black outline over lobes filled in the trace's colour.
    const auto style = [](const FigureShape& f) {
        return std::tuple{f.FillColor, f.Fill, f.BorderColor, f.BorderWidth, f.Border};
    };
    EXPECT_EQ(style(*trace.myFigure), std::tuple(0x606060u, 0.0, 0x000000u, 0.5, 100.0));
    EXPECT_EQ(style(*trace.myFill), std::tuple(0x606060u, 100.0, 0x606060u, 0.5, 100.0));
}

TEST_F(TraceFigure, ClippedAtBothEdgesWorkedExample)
{
    setScreenPoints(trace, {0, 40, 60, 260}, {0, 80, 70, 90});
    trace.rebuildFigure();
    EXPECT_EQ(outline(),
              (Segments{{10, 0, 10, -5}, {10, -5, 20, -10}, {20, -10, 210, 9}, {210, 9, 210, 0}, {210, 0, 10, 0}}));
    EXPECT_EQ(lobes(), (Segments{{10, 0, 10, -5},
                                 {10, -5, 20, -10},
                                 {20, -10, 120, 0},
                                 {120, 0, 210, 0},
                                 {210, 0, 210, 0},
                                 {210, 0, 10, 0},
                                 {10, 0, 10, 0},
                                 {10, 0, 10, 0}}));
}

TEST_F(TraceFigure, NothingInsideLeavesTheBaselineUnfilled)
{
    // Neither with no point inside nor with only the last one.
    for (const double last : {260.0, 100.0}) {
        setScreenPoints(trace, {0, 10, 20, last}, {0, 80, 70, 90});
        trace.rebuildFigure();
        EXPECT_EQ(outline(), (Segments{{40, 0, 240, 0}, {240, 0, 40, 0}})) << last;
        EXPECT_EQ(trace.myFill, trace.myFigure);
        EXPECT_EQ(trace.myFill->Fill, 0);
    }
}

// A trace that runs a hair above its baseline for a long way before its
// lobe (as from time 0 to a first pulse whose first sample is not quite
// zero): on a page, where a screen pixel is several page pixels, a corner
// less than half a screen pixel off the baseline counts as on it, so the
// lobes hold no sliver the screen could not show.  On the screen, and for a
// corner half a screen pixel off or more, the lobes are as ever; the
// outline always follows the points.
TEST_F(TraceFigure, OnAPageHairThinSliversAreNotFilled)
{
    setScreenPoints(trace, {0, 100, 160, 170, 180, 190, 200}, {0, 80, 79.5, 70, 80, 85, 80});
    const auto lobesWith = [&](const FigureSegment& second) {
        return Segments{{-50, 0, 0, 0},   second,          {60, 0, 70, -10},  {70, -10, 80, 0},
                        {80, 0, 100, 0},  {100, 0, 100, 0}, {100, 0, 100, 0}, {100, 0, 150, 0},
                        {150, 0, -50, 0}, {-50, 0, -50, 0}, {-50, 0, -50, 0}};
    };
    const Segments sliver = lobesWith({0, 0, 60, -0.5f});
    const Segments flat = lobesWith({0, 0, 60, 0});
    struct Case {
        bool printing;
        double screenPixel;  // page pixels
        Segments expected;
    };
    Segments onScreen;
    for (const Case& c : {Case{false, 1, sliver}, Case{false, 4, sliver}, Case{true, 2, flat},
                          Case{true, 1, sliver}, Case{true, 0.5, sliver}}) {
        canvas.printingNow = c.printing;
        canvas.screenPixelOnPageX = canvas.screenPixelOnPageY = c.screenPixel;
        trace.rebuildFigure();
        EXPECT_EQ(lobes(), c.expected) << c.printing << " " << c.screenPixel;
        if (onScreen.empty())
            onScreen = outline();
        EXPECT_EQ(outline(), onScreen);
    }
    EXPECT_EQ(onScreen.at(1), (FigureSegment{0, 0, 60, -0.5f}));
}

TEST_F(TraceFigure, EdgesAndDirections)
{
    // A point on the left edge is inside.
    setScreenPoints(trace, {0, 50, 100, 150}, {0, 80, 70, 90});
    trace.rebuildFigure();
    EXPECT_EQ(outline().front(), (FigureSegment{0, 0, 0, 0}));

    // Equal x at the start: the strict test picks the right edge.
    setScreenPoints(trace, {0, 100, 100, 120}, {0, 80, 70, 90});
    trace.rebuildFigure();
    EXPECT_EQ(outline().front(), (FigureSegment{150, 0, 0, 0}));

    // A trace that leaves is drawn up to its first exit only.
    setScreenPoints(trace, {0, 100, 120, 300, 140, 160}, {0, 80, 70, 90, 80, 70});
    trace.rebuildFigure();
    EXPECT_EQ(outline(), (Segments{{-50, 0, 0, 0}, {0, 0, 20, -10}, {20, -10, 150, 4}, {150, 4, 150, 0},
                                   {150, 0, -50, 0}}));
}

TEST_F(TraceFigure, NoLobesBelowTheBaseline)
{
    setScreenPoints(trace, {0, 100, 110, 120, 130}, {0, 80, 90, 85, 95});
    trace.rebuildFigure();
    ASSERT_FALSE(lobes().empty());
    for (const FigureSegment& s : lobes()) {
        EXPECT_EQ(s.y1, 0);
        EXPECT_EQ(s.y2, 0);
    }
}

TEST_F(TraceFigure, FewerThanThreePointsDropBothFigures)
{
    trace.loadRawPoints({0, 0, 1, 2, 3}, {0, 5, 4, 6, 5});
    ASSERT_NE(trace.myFill, nullptr);
    trace.loadRawPoints({0, 0, 1}, {0, 5, 4});
    EXPECT_EQ(trace.myFigure, nullptr);
    EXPECT_EQ(trace.myFill, nullptr);
}

TEST_F(TraceFigure, VerticalTraceClippedAtBottomAndTop)
{
    trace.verticalOrient = true;
    setScreenPoints(trace, {0, 50, 60, 40, 55}, {0, 120, 80, 40, -20});
    trace.rebuildFigure();
    EXPECT_EQ(outline(), (Segments{{0, -20, 5, -20},
                                   {5, -20, 10, -40},
                                   {10, -40, -10, -80},
                                   {-10, -80, 0, -120},
                                   {0, -120, 0, -120},
                                   {0, -120, 0, -20}}));
    EXPECT_EQ(lobes(), (Segments{{0, -20, 0, -60},
                                 {0, -60, -10, -80},
                                 {-10, -80, 0, -120},
                                 {0, -120, 0, -120},
                                 {0, -120, 0, 0}}));
}

TEST(WiggleThingFigure, WithoutCanvasTheOutlineIsClosedUnclipped)
{
    WiggleThing t;
    setScreenPoints(t, {0, 100, 110, 120}, {0, 80, 70, 90});
    t.rebuildFigure();
    ASSERT_NE(t.myFigure, nullptr);
    EXPECT_EQ(t.myFigure->segments, (Segments{{0, 0, 10, -10}, {10, -10, 20, 10}, {20, 10, 0, 0}}));
    EXPECT_EQ(t.myFill->segments,
              (Segments{{0, 0, 10, -10}, {10, -10, 15, 0}, {15, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
}
