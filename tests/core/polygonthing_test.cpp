// The layer polygon: building it, following the canvas, its figure, its
// label spot and the point-in-polygon rule.

#include "core/polygonthing.h"
#include "shapefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Screen = data, through the events.
void identityEvents(PolygonThing& p)
{
    // The cast drops fractions, so screen and data agree for whole numbers, which the tests using
    // these events pass in.
    p.xs = [](PolygonThing&, double v) { return std::int32_t(v); };
    p.ys = [](PolygonThing&, double v) { return std::int32_t(v); };
}

// Replaces the screen points alone, with the unused entry 0 in front. Data points and figure stay
// untouched, so findLabelSpot and pointInside can be tested on exact pixels without a conversion.
void setScreenPoints(PolygonThing& p, const std::vector<std::pair<std::int32_t, std::int32_t>>& points)
{
    p.x = {0};
    p.y = {0};
    for (const auto& [px, py] : points) {
        p.x.push_back(px);
        p.y.push_back(py);
    }
}

// Counts the calls that the shared code makes through the object.
class CountingPolygon : public PolygonThing {
public:
    int figures = 0;
    int spots = 0;
    // Mutable because pointInside is const and still has to count its calls.
    mutable int insideTests = 0;
    void rebuildFigure() override
    {
        // Counts and then hands on to the base class, so a counted polygon behaves like a plain
        // one.
        ++figures;
        PolygonThing::rebuildFigure();
    }
    void findLabelSpot() override
    {
        ++spots;
        PolygonThing::findLabelSpot();
    }
    bool pointInside(std::int32_t px, std::int32_t py) const override
    {
        ++insideTests;
        return PolygonThing::pointInside(px, py);
    }
};

}  // namespace

TEST(PolygonThing, NewPolygonHoldsNothing)
{
    const PolygonThing p;
    // Points count from 1, so an empty polygon already has the unused entry 0 in its four arrays.
    EXPECT_EQ(p.x.size(), 1u);
    EXPECT_EQ(p.y.size(), 1u);
    EXPECT_EQ(p.x_raw.size(), 1u);
    EXPECT_EQ(p.y_raw.size(), 1u);
    EXPECT_EQ(p.myFigure, nullptr);
    EXPECT_EQ(p.myColor, 0x000000u);
    EXPECT_FALSE(p.editing);
    EXPECT_TRUE(p.label.empty());
    EXPECT_EQ(p.labelX, 0);
    EXPECT_EQ(p.labelY, 0);
    EXPECT_EQ(p.mySectionCanvas, nullptr);
}

TEST(PolygonThing, FigureFromTheThirdPointRelativeToPointOne)
{
    PolygonThing p;
    identityEvents(p);
    p.myColor = 0x3366CC;
    p.labelX = 7;
    p.labelY = 8;

    // Two points enclose nothing: there is no figure yet, and the label must stay where it was
    // put.
    p.appendRawPoint(100, 50);
    p.appendRawPoint(160, 50);
    EXPECT_EQ(p.myFigure, nullptr);
    EXPECT_EQ(p.labelX, 7);
    EXPECT_EQ(p.labelY, 8);

    p.appendRawPoint(130, 90);
    ASSERT_NE(p.myFigure, nullptr);
    // Coordinates are relative to point 1 at (100, 50), so (160, 50) becomes (60, 0) and (130, 90)
    // becomes (30, 40). The last segment returns to the origin and closes the outline.
    EXPECT_EQ(p.myFigure->segments, (Segments{{0, 0, 60, 0}, {60, 0, 30, 40}, {30, 40, 0, 0}}));
    EXPECT_EQ(p.myFigure->FillColor, 0x3366CCu);
    EXPECT_EQ(p.myFigure->Fill, 100);
    EXPECT_EQ(p.myFigure->BorderColor, 0x000000u);
    EXPECT_EQ(p.myFigure->BorderWidth, 0.5);
    EXPECT_EQ(p.myFigure->Border, 100);
    // The vertex centroid (130, 63) lies inside.
    EXPECT_EQ(p.labelX, 130);
    // The mean row is (50 + 50 + 90) / 3 = 63.3, cut to 63.
    EXPECT_EQ(p.labelY, 63);

    // A fourth point: four segments, the last one closing at the origin.
    p.appendRawPoint(100, 80);
    EXPECT_EQ(p.myFigure->segments,
              (Segments{{0, 0, 60, 0}, {60, 0, 30, 40}, {30, 40, 0, 30}, {0, 30, 0, 0}}));
    EXPECT_EQ(p.x, (std::vector<std::int32_t>{0, 100, 160, 130, 100}));
    EXPECT_EQ(p.x_raw, (std::vector<double>{0, 100, 160, 130, 100}));
}

TEST(PolygonThing, EventsGetTheShapeAndMissingOnesGiveZero)
{
    PolygonThing p;
    std::vector<double> asked;
    p.xs = [&](PolygonThing& shape, double v) {
        EXPECT_EQ(&shape, &p);
        // The data point is stored before it is converted.
        EXPECT_EQ(shape.x_raw.back(), v);
        asked.push_back(v);
        // Doubling tells converted from stored values: 1.5 gives 3 and 4 gives 8. The handler for
        // y is missing, so the rows are 0 although 9 was passed in.
        return std::int32_t(v * 2);
    };
    p.appendRawPoint(1.5, 9);
    p.appendRawPoint(4, 9);
    EXPECT_EQ(asked, (std::vector<double>{1.5, 4}));
    EXPECT_EQ(p.x, (std::vector<std::int32_t>{0, 3, 8}));
    EXPECT_EQ(p.y, (std::vector<std::int32_t>{0, 0, 0}));
}

TEST(PolygonThing, WithoutCanvasOrHandlersEverythingSitsAtTheOrigin)
{
    PolygonThing p;
    for (int i = 0; i < 4; ++i)
        p.appendRawPoint(i * 10.0, 5);
    // The figure depends on the number of points and not on their spread, so four points on one
    // pixel still make one.
    ASSERT_NE(p.myFigure, nullptr);
    for (const FigureSegment& s : p.myFigure->segments)
        EXPECT_EQ(s, (FigureSegment{0, 0, 0, 0}));
    EXPECT_EQ(p.labelX, 0);
    EXPECT_EQ(p.labelY, 0);
}

TEST(PolygonThing, RebuildFromRawFollowsTheCanvasAndFitsTheScreenArrays)
{
    CanvasState canvas;
    // Data x from 0 to 100 lands on columns 10 to 210. Rows run downwards, so y = 0 lands on row
    // 120 and y = 25 on 120 - 50 = 70.
    layOut(canvas, 0, 100, 0, 50, 10, 210, 20, 120);  // 2 pixels per unit both ways
    PolygonThing p;
    p.mySectionCanvas = &canvas;
    p.x_raw = {0, 0, 50, 50};
    p.y_raw = {0, 0, 0, 25};
    // Longer than the data on purpose: the rebuild has to cut the screen arrays to size, or the
    // old points 4 and 5 would stay in the outline.
    p.x = {0, 1, 2, 3, 4, 5};
    p.y = {0, 1, 2, 3, 4, 5};
    p.rebuildFromRaw();
    EXPECT_EQ(p.x, (std::vector<std::int32_t>{0, 10, 110, 110}));
    EXPECT_EQ(p.y, (std::vector<std::int32_t>{0, 120, 120, 70}));
    ASSERT_NE(p.myFigure, nullptr);

    // The same points rounded to the nearest pixel.
    p.x_raw = {0, 0.26, 50, 50};
    p.rebuildFromRaw();
    // 10 + 0.26 * 2 = 10.52 goes up to 11, where cutting off the fraction would give 10.
    EXPECT_EQ(p.x[1], 11);

    PolygonThing empty;
    empty.mySectionCanvas = &canvas;
    empty.rebuildFromRaw();
    EXPECT_EQ(empty.x.size(), 1u);
    EXPECT_EQ(empty.myFigure, nullptr);
}

TEST(PolygonThing, ColourTakesEffectAtTheNextRebuild)
{
    PolygonThing p;
    identityEvents(p);
    p.myColor = 0x112233;
    p.appendRawPoint(0, 0);
    p.appendRawPoint(10, 0);
    p.appendRawPoint(10, 10);
    p.myColor = 0xAABBCC;
    // Setting the colour stores it but does not touch a figure that is already built.
    EXPECT_EQ(p.myFigure->FillColor, 0x112233u);
    p.rebuildFromRaw();
    EXPECT_EQ(p.myFigure->FillColor, 0xAABBCCu);
}

TEST(PolygonThing, OverridesAreObeyedByTheSharedCode)
{
    CountingPolygon p;
    identityEvents(p);
    p.appendRawPoint(0, 0);
    p.appendRawPoint(10, 0);
    EXPECT_EQ(p.figures, 2);
    EXPECT_EQ(p.spots, 0);
    p.appendRawPoint(10, 10);
    p.rebuildFromRaw();
    // Three added points and one rebuild make four figures. The label spot is sought from the
    // third point on, so twice.
    EXPECT_EQ(p.figures, 4);
    EXPECT_EQ(p.spots, 2);
}

// ---- Label spot ------------------------------------------------------------

namespace {

struct LabelCase {
    std::string name;
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
    std::int32_t spotX, spotY;
};

}  // namespace

TEST(PolygonThingLabel, SpotByCentroidBoxWalkOrPointOne)
{
    // The spots tried are the centroid, the centre of the box, a walk and at last point 1. The
    // centroid is cut towards zero: rows 20, 20, 21, 21 give 20, on the top edge and inside,
    // whereas -10, -10, -9, -9 give -9, on the bottom edge and outside.
    const std::vector<LabelCase> cases = {
        {"rectangle: centroid inside", {{10, 20}, {110, 20}, {110, 60}, {10, 60}}, 60, 40},
        {"one pixel high: centroid on the top edge", {{10, 20}, {110, 20}, {110, 21}, {10, 21}}, 60, 20},
        {"negative rows: no step, point 1", {{10, -10}, {110, -10}, {110, -9}, {10, -9}}, 10, -10},
        {"flat: the centroid though outside", {{0, 5}, {10, 5}, {20, 5}}, 10, 5},
        {"all on one pixel", {{0, 0}, {0, 0}, {0, 0}}, 0, 0},
        {"L with arms top and left: walk fails, point 1",
         {{0, 0}, {100, 0}, {100, 10}, {10, 10}, {10, 100}, {0, 100}},
         0,
         0},
        {"L with arms top and right: 25th move", {{0, 0}, {100, 0}, {100, 100}, {90, 100}, {90, 10}, {0, 10}}, 92, 30},
        {"one point", {{7, 9}}, 7, 9},
        {"two points: never inside, point 1", {{3, 4}, {103, 44}}, 3, 4},
    };
    for (const LabelCase& c : cases) {
        PolygonThing p;
        setScreenPoints(p, c.points);
        // A value that no case expects, so a spot that was not set cannot pass by chance.
        p.labelX = p.labelY = -999;
        p.findLabelSpot();
        EXPECT_EQ(p.labelX, c.spotX) << c.name;
        EXPECT_EQ(p.labelY, c.spotY) << c.name;
    }
}

TEST(PolygonThingLabel, WalkOfTheFailingLTakesSeventySixMoves)
{
    // The count works because findLabelSpot tests its spots through the virtual pointInside.
    CountingPolygon p;
    setScreenPoints(p, {{0, 0}, {100, 0}, {100, 10}, {10, 10}, {10, 100}, {0, 100}});
    p.findLabelSpot();
    // Centroid and box centre, the 77 positions of the walk, the final test.
    EXPECT_EQ(p.insideTests, 80);
}

TEST(PolygonThingLabel, NoPointsLeaveTheSpot)
{
    PolygonThing p;
    p.labelX = 4;
    p.labelY = 5;
    // Without points there is no point 1 to fall back on, so the spot must be left alone.
    p.findLabelSpot();
    EXPECT_EQ(p.labelX, 4);
    EXPECT_EQ(p.labelY, 5);
}

TEST(PolygonThingLabel, LongThinWalkIsBounded)
{
    // Thin arms along the top and the left of a box two billion pixels wide
    // and 40 high, at negative coordinates: nothing of the polygon lies
    // towards larger x and y from the centroid, where the walk looks, so it
    // would take a billion laps before its step reached the box's width.
    const std::int32_t w = 2000000000, top = -1000000000;
    CountingPolygon p;
    // The coordinates and the box's width each fit into 32 bits, but the sum of the six columns is
    // -8000000040 and does not, so the centroid needs a wider type.
    setScreenPoints(p, {{-w - 10, top}, {-10, top}, {-10, top + 5}, {-w, top + 5}, {-w, top + 40}, {-w - 10, top + 40}});
    p.findLabelSpot();
    // A ceiling and not the exact count: it has to hold whatever the bound on the walk is, as long
    // as the walk stays short.
    EXPECT_LT(p.insideTests, 30000);
    // The bounded walk finds nothing, so the label ends at point 1 as in the small failing L.
    EXPECT_EQ(p.labelX, -w - 10);
    EXPECT_EQ(p.labelY, top);
}

TEST(PolygonThingInside, EvenOddRuleWithHalfOpenEdges)
{
    PolygonThing rect;
    setScreenPoints(rect, {{10, 20}, {110, 20}, {110, 60}, {10, 60}});
    // Left and top edges belong to the polygon, right and bottom edges do not, so a pixel on an
    // edge shared by two rectangles side by side belongs to one of them.
    const std::vector<std::tuple<std::int32_t, std::int32_t, bool>> probes = {
        {10, 20, true}, {110, 20, false}, {10, 60, false}, {60, 59, true}, {60, 60, false}, {9, 40, false},
    };
    for (const auto& [px, py, inside] : probes)
        EXPECT_EQ(rect.pointInside(px, py), inside) << px << ", " << py;

    PolygonThing two;
    setScreenPoints(two, {{0, 0}, {100, 100}});
    // Two points make one edge there and the same edge back. A ray crosses both or neither, so the
    // even-odd count cannot come out odd.
    for (std::int32_t v = -5; v <= 105; v += 5)
        EXPECT_FALSE(two.pointInside(v, v + 1));
    EXPECT_FALSE(PolygonThing().pointInside(0, 0));
}

TEST(PolygonThingInside, FarZoomedPixelsDoNotOverflow)
{
    // The first edge's crossing product is about 1.7e19, beyond 64 bits.
    const std::int32_t e = 2100000000;
    PolygonThing p;
    setScreenPoints(p, {{-e, -e}, {e, e}, {e, -e}});
    // The triangle covers the side of the diagonal where x is greater than y, so this point is
    // inside and the next one is outside. The coordinate differences reach 4.2e9, already beyond
    // 32 bits before they are multiplied.
    EXPECT_TRUE(p.pointInside(2000000000, 0));
    EXPECT_FALSE(p.pointInside(0, 1000000000));
}
