// Point editing, extents and unit rescaling, alike for polygons and traces.

#include "core/polygonthing.h"
#include "shapefixture.h"
#include "core/wigglething.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each test below runs twice, once with polygons and once with traces. Entry 0 of the point arrays
// is a placeholder, so points count from 1 and a shape of four points has arrays of five entries.
template <typename Shape>
class ShapeEditing : public ::testing::Test {
protected:
    using Coord = typename Shape::Coordinate;

    // Two pixels per data unit; y grows upwards from the bottom edge at 200.
    void SetUp() override { layOut(canvas, 0, 100, 0, 100, 0, 200, 0, 200); }
    // distanceUnitMarks is shared by all shapes, so a callback left installed would change what
    // rescale_raw() does in later tests.
    void TearDown() override { distanceUnitMarks = nullptr; }

    // The square (0, 0), (10, 0), (10, 10), (0, 10) in data units.
    Shape square(bool onCanvas = true)
    {
        Shape s;
        // The conversions are in place before any point is added, because appendRawPoint works out
        // the screen point straight away. The canvas gives 2 pixels per unit and the handlers 3
        // with y negated, so the expected pixels tell which of the two was used: (10, 10) becomes
        // (20, 180) or (30, -30).
        if (onCanvas) {
            s.mySectionCanvas = &canvas;
        } else {
            s.xs = [](Shape&, double v) { return std::int32_t(v * 3); };
            s.ys = [](Shape&, double v) { return std::int32_t(-v * 3); };
            s.xdata = [](Shape&, std::int32_t p) { return p / 3.0; };
            s.ydata = [](Shape&, std::int32_t p) { return -p / 3.0; };
        }
        s.appendRawPoint(0, 0);
        s.appendRawPoint(10, 0);
        s.appendRawPoint(10, 10);
        s.appendRawPoint(0, 10);
        return s;
    }

    // One list of expected values serves both types: polygons keep whole pixels, traces keep
    // doubles.
    static std::vector<Coord> coords(std::initializer_list<double> v)
    {
        std::vector<Coord> out;
        for (double d : v)
            out.push_back(Coord(d));
        return out;
    }

    CanvasState canvas;
};

using ShapeTypes = ::testing::Types<PolygonThing, WiggleThing>;
TYPED_TEST_SUITE(ShapeEditing, ShapeTypes);

// Lets a test give the scales values that only a subclass could.
template <typename Shape>
struct ScaledShape : Shape {
    using Shape::rawXscale;
    using Shape::rawYscale;
};

}  // namespace

TYPED_TEST(ShapeEditing, DeletePointKeepsThreePoints)
{
    TypeParam s = this->square();
    // Only 1 to 4 name a point here; the placeholder 0 and the index past the end are refused.
    EXPECT_FALSE(s.deletePoint(0));
    EXPECT_FALSE(s.deletePoint(5));
    // Removing (10, 10) closes the gap: (0, 10) moves from place 4 to place 3, at pixel y 200 - 2
    // * 10 = 180.
    EXPECT_TRUE(s.deletePoint(3));
    EXPECT_EQ(s.x_raw, (std::vector<double>{0, 0, 10, 0}));
    EXPECT_EQ(s.y_raw, (std::vector<double>{0, 0, 0, 10}));
    EXPECT_EQ(s.x, this->coords({0, 0, 20, 0}));
    EXPECT_EQ(s.y, this->coords({0, 200, 200, 180}));
    ASSERT_NE(s.myFigure, nullptr);

    const std::vector<double> before = s.x_raw;
    // Three points are left, so even a valid index is refused, and the arrays must stay untouched.
    EXPECT_FALSE(s.deletePoint(1));
    EXPECT_EQ(s.x_raw, before);
}

TYPED_TEST(ShapeEditing, InsertPointHalfwayInDataUnits)
{
    for (const bool onCanvas : {true, false}) {
        TypeParam s = this->square(onCanvas);
        EXPECT_FALSE(s.insertPoint(0));
        EXPECT_FALSE(s.insertPoint(5));
        // The new point goes after point 2, halfway between (10, 0) and (10, 10), which is (10,
        // 5). That is pixel (20, 190) on the canvas and (30, -15) through the handlers.
        EXPECT_TRUE(s.insertPoint(2));
        EXPECT_EQ(s.x_raw, (std::vector<double>{0, 0, 10, 10, 10, 0}));
        EXPECT_EQ(s.y_raw, (std::vector<double>{0, 0, 0, 5, 10, 10}));
        if (onCanvas) {
            EXPECT_EQ(s.x, this->coords({0, 0, 20, 20, 20, 0}));
            EXPECT_EQ(s.y, this->coords({0, 200, 200, 190, 180, 180}));
        } else {
            EXPECT_EQ(s.x, this->coords({0, 0, 30, 30, 30, 0}));
            EXPECT_EQ(s.y, this->coords({0, 0, 0, -15, -30, -30}));
        }
    }

    // After the last point: halfway back to point 1.
    TypeParam s = this->square();
    // The outline is closed, so the last point's successor is point 1: halfway between (0, 10) and
    // (0, 0) lies (0, 5), at pixel y 190.
    EXPECT_TRUE(s.insertPoint(4));
    EXPECT_EQ(s.x_raw.back(), 0);
    EXPECT_EQ(s.y_raw.back(), 5);
    EXPECT_EQ(double(s.y.back()), 190);

    TypeParam one;
    // A lone point is its own successor, so the halfway point is a duplicate of it.
    one.appendRawPoint(3, 4);
    EXPECT_TRUE(one.insertPoint(1));
    EXPECT_EQ(one.x_raw, (std::vector<double>{0, 3, 3}));
    EXPECT_EQ(one.y_raw, (std::vector<double>{0, 4, 4}));
}

TYPED_TEST(ShapeEditing, ChangePointRecomputesEveryScreenPoint)
{
    TypeParam s = this->square();
    const auto x = s.x, y = s.y;
    // Indices outside 1 to 4 are ignored without an error, unlike in pointHandle, which throws.
    s.changePoint(0, 1, 1);
    s.changePoint(5, 1, 1);
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(s.y, y);

    // A wrong pixel is planted in point 1 before point 2 is moved. It comes back as 0, so the
    // whole screen array is derived again from the data and hand-set pixels do not survive.
    s.x[1] = 999;
    // The arguments are pixels: 40 / 2 gives data x 20, and (200 - 100) / 2 gives data y 50.
    s.changePoint(2, 40, 100);
    EXPECT_EQ(s.x_raw[2], 20);
    EXPECT_EQ(s.y_raw[2], 50);
    EXPECT_EQ(s.x, this->coords({0, 0, 40, 20, 0}));
    EXPECT_EQ(s.y, this->coords({0, 200, 100, 180, 180}));
}

TYPED_TEST(ShapeEditing, PointHandleIsANewFiveByFiveSquare)
{
    TypeParam s = this->square();
    const auto h = s.pointHandle(3);
    EXPECT_EQ(h->x, 20);
    EXPECT_EQ(h->y, 180);
    EXPECT_EQ(h->width, 5);
    EXPECT_EQ(h->height, 5);
    // The first handle is still held here, so a different pointer proves that a new object was
    // made.
    EXPECT_NE(s.pointHandle(3), h);
    EXPECT_THROW(s.pointHandle(0), std::out_of_range);
    EXPECT_THROW(s.pointHandle(5), std::out_of_range);
}

TYPED_TEST(ShapeEditing, AppendPointKeepsThePixelGiven)
{
    TypeParam s;
    s.appendPoint(7, 8);
    s.appendPoint(17, 8);
    // Two points make no figure yet; the third one, appended below, does.
    EXPECT_EQ(s.myFigure, nullptr);
    // No canvas and no handlers: the data point is (0, 0).
    EXPECT_EQ(s.x_raw, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(s.x, this->coords({0, 7, 17}));
    EXPECT_EQ(s.y, this->coords({0, 8, 8}));

    std::size_t screenCount = 0;
    // The handler looks at the shape while it is being changed. Four entries are the placeholder
    // and three points, so a handler may rely on the new pixel being in the array already. It
    // turns pixel 9 into 4.5.
    s.xdata = [&](TypeParam& shape, std::int32_t p) {
        screenCount = shape.x.size();
        return p / 2.0;
    };
    s.appendPoint(9, 20);
    EXPECT_EQ(screenCount, 4u);  // the new screen point is already stored
    EXPECT_EQ(s.x_raw.back(), 4.5);
    EXPECT_NE(s.myFigure, nullptr);
}

TYPED_TEST(ShapeEditing, RebuildFromScreenFitsTheDataArrays)
{
    TypeParam s = this->square();
    // The data arrays hold one point against four on the screen; they grow to match, and the old
    // value 1 is overwritten.
    s.x_raw = {0, 1};
    s.y_raw = {0, 1};
    EXPECT_TRUE(s.rebuildFromScreen());
    EXPECT_EQ(s.x_raw, (std::vector<double>{0, 0, 10, 10, 0}));
    EXPECT_EQ(s.y_raw, (std::vector<double>{0, 0, 0, 10, 10}));

    // Surplus data entries are dropped, since the screen arrays decide the number of points.
    s.x_raw = {0, 1, 2, 3, 4, 5, 6};
    s.y_raw = s.x_raw;
    EXPECT_TRUE(s.rebuildFromScreen());
    EXPECT_EQ(s.x_raw.size(), 5u);
    EXPECT_EQ(s.y_raw.size(), 5u);

    // A failing conversion handler: false, the points before it converted.
    TypeParam e = this->square(false);
    // The sevens mark entries not yet converted. The handler throws on its third call, so points 1
    // and 2 become 0 and 30 / 3 = 10 while points 3 and 4 keep their 7: nothing is rolled back.
    e.x_raw = {0, 7, 7, 7, 7};
    int calls = 0;
    e.xdata = [&](TypeParam&, std::int32_t p) {
        if (++calls == 3)
            throw std::runtime_error("no conversion");
        return p / 3.0;
    };
    EXPECT_FALSE(e.rebuildFromScreen());
    EXPECT_EQ(e.x_raw, (std::vector<double>{0, 0, 10, 7, 7}));
}

TYPED_TEST(ShapeEditing, ExtentsOfTheScreenAndDataPoints)
{
    TypeParam s = this->square();
    EXPECT_EQ(s.leftEdge(), 0);
    EXPECT_EQ(s.rightEdge(), 20);
    // Pixel y grows downwards, so the top edge is the smallest pixel y and the bottom the largest.
    EXPECT_EQ(s.topEdge(), 180);
    EXPECT_EQ(s.bottom(), 200);
    EXPECT_EQ(s.left_raw(), 0);
    EXPECT_EQ(s.right_raw(), 10);
    // bottom_raw is the largest data y, which the canvas draws highest.
    EXPECT_EQ(s.bottom_raw(), 10);

    // A section layer's data y is minus the depth: bottom_raw is its
    // shallowest point.
    TypeParam layer;
    layer.mySectionCanvas = &this->canvas;
    for (const auto& [px, py] : std::vector<std::pair<double, double>>{{0, -10}, {50, -12}, {50, -30}, {0, -25}})
        layer.appendRawPoint(px, py);
    EXPECT_EQ(layer.bottom_raw(), -10);

    TypeParam one;
    one.mySectionCanvas = &this->canvas;
    one.appendRawPoint(5, 5);
    // With a single point the opposite edges coincide, here at pixel x 5 * 2 = 10.
    EXPECT_EQ(one.leftEdge(), one.rightEdge());
    EXPECT_EQ(one.left_raw(), one.right_raw());
    EXPECT_EQ(one.topEdge(), one.bottom());
    EXPECT_EQ(one.leftEdge(), 10);
}

TYPED_TEST(ShapeEditing, ExtentsOfAShapeWithoutPointsAreRefused)
{
    const TypeParam s;
    // The placeholder must not pass for a point at 0, so each extent throws when nothing follows
    // it.
    EXPECT_THROW(s.bottom_raw(), std::out_of_range);
    EXPECT_THROW(s.bottom(), std::out_of_range);
    EXPECT_THROW(s.leftEdge(), std::out_of_range);
    EXPECT_THROW(s.rightEdge(), std::out_of_range);
    EXPECT_THROW(s.left_raw(), std::out_of_range);
    EXPECT_THROW(s.right_raw(), std::out_of_range);
    EXPECT_THROW(s.topEdge(), std::out_of_range);
}

TYPED_TEST(ShapeEditing, RescaleFollowsTheMarkedDistanceUnit)
{
    // The steps of a case act on the same shape in turn, so each starts from the values the
    // previous one left.
    struct Step {
        bool metres, kilometres;
        double x2;      // x_raw(2) afterwards
        double meters;  // xMeters(2) afterwards
    };
    struct Case {
        std::string name;
        std::vector<Step> steps;
    };
    // Data starts out in metres. Marking the same unit twice must not divide twice, and with no
    // unit marked the current one stays.
    const std::vector<Case> cases = {
        {"metres", {{true, false, 2500, 2500}}},
        {"kilometres", {{false, true, 2.5, 2500}}},
        {"kilometres, then metres", {{false, true, 2.5, 2500}, {true, false, 2500, 2500}}},
        {"the same unit twice", {{false, true, 2.5, 2500}, {false, true, 2.5, 2500}}},
        {"neither marked", {{false, false, 2500, 2500}}},
        {"kilometres, then neither", {{false, true, 2.5, 2500}, {false, false, 2.5, 2500}}},
        {"both marked: metres win", {{false, true, 2.5, 2500}, {true, true, 2500, 2500}}},
    };
    for (const Case& c : cases) {
        TypeParam s;
        s.appendRawPoint(0, 0);
        s.appendRawPoint(2500, -1000);
        EXPECT_EQ(s.xMeters(2), 0) << c.name;  // no scale yet
        for (const Step& step : c.steps) {
            // The step is captured by copy because the callback stays installed after the loop
            // variable is gone.
            distanceUnitMarks = [step] { return DistanceUnitMarks{step.metres, step.kilometres}; };
            s.rescale_raw();
            EXPECT_EQ(s.x_raw[2], step.x2) << c.name;
            // Both axes take the same factor: for kilometres 2.5 / 2500 = 0.001, so -1000 becomes
            // -1 while yMeters still gives -1000.
            EXPECT_EQ(s.y_raw[2], -1000 * step.x2 / 2500) << c.name;
            EXPECT_EQ(s.xMeters(2), step.meters) << c.name;
            EXPECT_EQ(s.yMeters(2), -1000) << c.name;
        }
    }
}

TYPED_TEST(ShapeEditing, RescaleLeavesTheScreenAndRefusesBadScalesAndIndices)
{
    distanceUnitMarks = [] { return DistanceUnitMarks{false, true}; };
    TypeParam s = this->square();
    const auto x = s.x;
    s.rescale_raw();
    // 10 metres become 0.01 kilometres, while the pixels stay where they were.
    EXPECT_EQ(s.x_raw[2], 0.01);
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(s.rightEdge(), 20);
    EXPECT_THROW(s.xMeters(0), std::out_of_range);
    EXPECT_THROW(s.yMeters(5), std::out_of_range);

    // A scale that is not a number of metres leaves its points alone.
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        ScaledShape<TypeParam> odd;
        odd.appendRawPoint(0, 0);
        odd.appendRawPoint(2500, 2500);
        odd.rawXscale = bad;
        odd.rawYscale = 1;
        odd.rescale_raw();
        // The axes are handled separately: x keeps its 2500 under the bad scale, and y, at 1 metre
        // per unit, still becomes 2.5 kilometres.
        EXPECT_EQ(odd.x_raw[2], 2500);
        EXPECT_EQ(odd.y_raw[2], 2.5);
    }
}

TEST(WiggleThingEditing, WholePixelsFromUnroundedPoints)
{
    CanvasState canvas;
    layOut(canvas, 0, 3, 0, 3, 0, 7, 0, 7);  // 7/3 pixels per unit
    WiggleThing t;
    t.mySectionCanvas = &canvas;
    t.appendRawPoint(1, 1);
    t.appendRawPoint(2, 1);
    t.appendRawPoint(2, 2);
    // The inserted point takes the rounded pixel until the next rebuild.
    ASSERT_TRUE(t.insertPoint(1));
    // Halfway between x 1 and 2 is 1.5, and 1.5 * 7 / 3 = 3.5 pixels, stored as 4 by the insertion
    // and as 3.5 by the full rebuild.
    EXPECT_EQ(t.x[2], 4.0);
    t.rebuildFromRaw();
    EXPECT_DOUBLE_EQ(t.x[2], 3.5);

    // Handles and extents truncate.
    t.x = {0, 12.7, 1, 2, 3};
    t.y = {0, 10.4, 12.7, 11.0, 10.9};
    EXPECT_EQ(t.pointHandle(1)->x, 12);
    EXPECT_EQ(t.bottom(), 12);
    EXPECT_EQ(t.topEdge(), 10);
    EXPECT_EQ(t.rightEdge(), 12);

    // The data point comes from the truncated pixel.
    t.x_raw = {0};
    t.y_raw = {0};
    // Pixel 3.9 counts as 3 and 0.9 as 0, so converting a trace from screen to data loses the
    // fraction.
    t.x = {0, 3.9};
    t.y = {0, 0.9};
    ASSERT_TRUE(t.rebuildFromScreen());
    EXPECT_DOUBLE_EQ(t.x_raw[1], canvas.XData(3));
    EXPECT_DOUBLE_EQ(t.y_raw[1], canvas.YData(0));
}
