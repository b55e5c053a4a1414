// The canvas places its polygons and traces again whenever it sets its scales.

#include "core/polygonthing.h"
#include "shapefixture.h"
#include "core/wigglething.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Shapes that note when they are rebuilt.
struct LoggedPolygon : PolygonThing {
    // Not owned, and used without a check, so it must be set before anything rebuilds the shape.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void rebuildFromRaw() override
    {
        log->push_back(name);
        // The base class still does the real work, so the test can check positions as well as the
        // order of calls.
        PolygonThing::rebuildFromRaw();
    }
};

struct LoggedTrace : WiggleThing {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void rebuildFromRaw() override
    {
        log->push_back(name);
        WiggleThing::rebuildFromRaw();
    }
};

class ShapePlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scales come first, since the points added below get their pixels from them.
        layOut(canvas, 0, 100, 0, 100, 0, 200, 0, 200);
        for (const char* name : {"p1", "p2"}) {
            auto p = std::make_shared<LoggedPolygon>();
            p->log = &log;
            p->name = name;
            p->mySectionCanvas = &canvas;
            p->appendRawPoint(10, 10);
            p->appendRawPoint(50, 10);
            p->appendRawPoint(50, 40);
            canvas.myPolygons.push_back(p);
        }
        canvas.myPolygons.push_back(nullptr);  // an empty entry is passed over
        for (const char* name : {"t1", "t2"}) {
            auto t = std::make_shared<LoggedTrace>();
            t->log = &log;
            t->name = name;
            t->mySectionCanvas = &canvas;
            t->loadRawPoints({0, 0, 20, 40, 60}, {0, 50, 45, 55, 50});
            canvas.myWiggles.push_back(t);
        }
        // Whatever building the shapes has logged is dropped, so the log holds only rebuilds
        // caused by the test itself.
        log.clear();
    }

    CanvasState canvas;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(ShapePlacement, NewRangesMoveEveryShapeButNoDataPoint)
{
    const auto& polygon = *canvas.myPolygons[1];
    const auto& trace = *canvas.myWiggles[2];
    const auto polygonRaw = polygon.x_raw;
    const auto traceRaw = trace.y_raw;
    EXPECT_EQ(polygon.x, (std::vector<std::int32_t>{0, 20, 100, 100}));
    EXPECT_EQ(trace.x, (std::vector<double>{0, 0, 40, 80, 120}));
    const auto oldFigure = polygon.myFigure;

    // The 200 pixels now span 50 units across and 20 units up, so 4 and 10 pixels per unit.
    // Polygon x 10 moves to 40; trace y 45 moves to 200 - (45 - 40) * 10 = 150.
    canvas.x_Max = 50;
    canvas.y_Min = 40;
    canvas.y_Max = 60;
    EXPECT_FALSE(canvas.set_Scales());

    // One rebuild per shape, polygons before traces, each group in the order it was added.
    EXPECT_EQ(log, (std::vector<std::string>{"p1", "p2", "t1", "t2"}));
    EXPECT_EQ(polygon.x, (std::vector<std::int32_t>{0, 40, 200, 200}));
    EXPECT_EQ(polygon.x_raw, polygonRaw);
    EXPECT_NE(polygon.myFigure, oldFigure);
    // The last point, 60 * 4 = 240, lies beyond the right edge at 200 and is kept unclipped.
    EXPECT_EQ(trace.x, (std::vector<double>{0, 0, 80, 160, 240}));
    EXPECT_EQ(trace.y, (std::vector<double>{0, 100, 150, 50, 100}));
    EXPECT_EQ(trace.y_raw, traceRaw);
}

TEST_F(ShapePlacement, EmptyVerticalRangeRebuildsNothing)
{
    canvas.y_Max = canvas.y_Min;
    // A range of zero height gives no usable scale; set_Scales answers true for this and leaves
    // the shapes as they were placed before.
    EXPECT_TRUE(canvas.set_Scales());
    EXPECT_TRUE(log.empty());
}
