// Copying a polygon into a polygon or a trace.

#include "core/polygonthing.h"
#include "shapefixture.h"
#include "core/wigglething.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

template <typename Shape>
class ShapeCopy : public ::testing::Test {
protected:
    // Two pixels per data unit; y grows upwards from the bottom edge at 200.
    void SetUp() override
    {
        layOut(canvas, 0, 100, 0, 100, 0, 200, 0, 200);
        source.mySectionCanvas = &canvas;
        source.label = "1500 m/s";
        source.labelX = 11;
        source.labelY = 12;
        source.myColor = 0x123456;
        source.myFigure = std::make_shared<FigureShape>();
    }

    // A receiver that already holds points of its own.
    static Shape receiverWithPoints(std::size_t n)
    {
        Shape r;
        for (std::size_t i = 0; i < n; ++i)
            r.appendRawPoint(double(i), 1);
        r.label = "old";
        return r;
    }

    template <typename T>
    static std::vector<double> doubles(const std::vector<T>& v)
    {
        return std::vector<double>(v.begin(), v.end());
    }

    CanvasState canvas;
    PolygonThing source;
};

using ReceiverTypes = ::testing::Types<PolygonThing, WiggleThing>;
TYPED_TEST_SUITE(ShapeCopy, ReceiverTypes);

// A shape whose figure cannot be built.
template <typename Shape>
struct FailingShape : Shape {
    void rebuildFigure() override { throw std::runtime_error("no figure"); }
};

}  // namespace

TYPED_TEST(ShapeCopy, ConsistentSourceIsCopiedAsItIs)
{
    PolygonThing& src = this->source;
    // Screen points that the canvas would not give: taken as they are.
    src.x = {0, 1, 2, 3, 4, 5};
    src.y = {0, 9, 8, 7, 6, 5};
    src.x_raw = {0, 10, 20, 30, 40, 50};
    src.y_raw = {0, 1, 2, 3, 4, 5};
    TypeParam r = this->receiverWithPoints(7);
    EXPECT_TRUE(r.copy(&src));
    EXPECT_EQ(this->doubles(r.x), this->doubles(src.x));
    EXPECT_EQ(this->doubles(r.y), this->doubles(src.y));
    EXPECT_EQ(r.x_raw, src.x_raw);
    EXPECT_EQ(r.y_raw, src.y_raw);
    EXPECT_EQ(r.label, "1500 m/s");
    EXPECT_EQ(r.myColor, 0x123456u);
    EXPECT_EQ(r.mySectionCanvas, &this->canvas);
    // Rebuilt, no longer the source's figure.
    ASSERT_NE(r.myFigure, nullptr);
    EXPECT_NE(r.myFigure, src.myFigure);
}

TYPED_TEST(ShapeCopy, EmptySourceEmptiesTheReceiver)
{
    TypeParam r = this->receiverWithPoints(4);
    EXPECT_TRUE(r.copy(&this->source));
    EXPECT_EQ(r.x.size(), 1u);
    EXPECT_EQ(r.y_raw.size(), 1u);
    EXPECT_EQ(r.myFigure, nullptr);
}

TYPED_TEST(ShapeCopy, ShorterSideIsRecomputedFromTheFullerOne)
{
    PolygonThing& src = this->source;
    // Five screen points, three data points: data from the screen.
    src.x = {0, 0, 20, 40, 60, 80};
    src.y = {0, 200, 180, 160, 140, 120};
    src.x_raw = {0, 7, 7, 7};
    src.y_raw = {0, 7, 7, 7};
    TypeParam r = this->receiverWithPoints(9);
    EXPECT_TRUE(r.copy(&src));
    EXPECT_EQ(r.x_raw, (std::vector<double>{0, 0, 10, 20, 30, 40}));
    EXPECT_EQ(r.y_raw, (std::vector<double>{0, 0, 10, 20, 30, 40}));
    EXPECT_EQ(this->doubles(r.x), this->doubles(src.x));

    // Three screen points, five data points: screen from the data.
    src.x = {0, 1, 2, 3};
    src.y = {0, 1, 2, 3};
    src.x_raw = {0, 0, 10, 20, 30, 40};
    src.y_raw = {0, 0, 0, 0, 0, 50};
    EXPECT_TRUE(r.copy(&src));
    EXPECT_EQ(this->doubles(r.x), (std::vector<double>{0, 0, 20, 40, 60, 80}));
    EXPECT_EQ(this->doubles(r.y), (std::vector<double>{0, 200, 200, 200, 200, 100}));
    EXPECT_EQ(r.x_raw, src.x_raw);
    ASSERT_NE(r.myFigure, nullptr);
}

TYPED_TEST(ShapeCopy, InconsistentSourceFailsAfterTakingItsLabel)
{
    PolygonThing& src = this->source;
    src.x = {0, 1, 2, 3, 4, 5};
    src.y = {0, 1, 2, 3, 4};
    src.x_raw = {0, 1, 2, 3, 4, 5};
    src.y_raw = src.x_raw;
    TypeParam r = this->receiverWithPoints(3);
    const auto oldRaw = r.x_raw;
    const auto oldX = r.x;
    EXPECT_FALSE(r.copy(&src));
    EXPECT_EQ(r.x_raw, oldRaw);
    EXPECT_EQ(r.x, oldX);
    EXPECT_EQ(r.label, "1500 m/s");
    EXPECT_EQ(r.myColor, 0x123456u);
    EXPECT_EQ(r.myFigure, src.myFigure);
    EXPECT_EQ(r.mySectionCanvas, &this->canvas);
}

TYPED_TEST(ShapeCopy, MissingSourceAndFailuresInsideAnswerFalse)
{
    TypeParam r = this->receiverWithPoints(3);
    EXPECT_FALSE(r.copy(nullptr));
    EXPECT_EQ(r.label, "old");
    EXPECT_EQ(r.x_raw.size(), 4u);

    // Data points recomputed through a failing handler (the source has no canvas).
    PolygonThing src;
    src.x = {0, 1, 2, 3};
    src.y = {0, 1, 2, 3};
    src.x_raw = {0, 1};
    src.y_raw = {0, 1};
    r.xdata = [](TypeParam&, std::int32_t) -> double { throw std::runtime_error("no conversion"); };
    EXPECT_FALSE(r.copy(&src));

    // An error in the receiver's own rebuild.
    FailingShape<TypeParam> failing;
    src.x_raw = {0, 1, 2, 3};
    src.y_raw = {0, 1, 2, 3};
    EXPECT_FALSE(failing.copy(&src));
}

TEST(PolygonThingCopy, IntoItselfKeepsThePointsAndRebuildsTheFigure)
{
    PolygonThing p;
    p.x = {0, 10, 20, 20};
    p.y = {0, 10, 10, 30};
    p.x_raw = {0, 1, 2, 2};
    p.y_raw = {0, 1, 1, 3};
    p.rebuildFigure();
    const auto figure = p.myFigure;
    EXPECT_TRUE(p.copy(&p));
    EXPECT_EQ(p.x, (std::vector<std::int32_t>{0, 10, 20, 20}));
    EXPECT_EQ(p.x_raw, (std::vector<double>{0, 1, 2, 2}));
    ASSERT_NE(p.myFigure, nullptr);
    EXPECT_NE(p.myFigure, figure);
}
