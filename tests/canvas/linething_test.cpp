/*
 * Checks the geometry of a line drawn on a plot: the readout taken from its raw data ends, and the
 * hit tests, footprints and drag steps taken from its pixel ends. A line carries both sets of
 * ends, and the helpers fill just one of them, pixelLine the pixels and dataLine the raw values.
 * Moving the line shifts its pixel ends and midpoint and leaves the raw ones alone, so its slope
 * stays the same. Pixel y grows downwards throughout.
 */
#include "canvas/linething.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Sets the pixel ends and their midpoint as a canvas would; the raw ends stay as a new line has
// them.
LineThing pixelLine(int xl, int yl, int xr, int yr)
{
    LineThing l;
    l.x_left = xl;
    l.y_left = yl;
    l.x_right = xr;
    l.y_right = yr;
    // The sum is formed in int, so two ends of the same sign near the int limit must not be used.
    // The widest line below has opposite ends, which add up to 0.
    l.x = (xl + xr) / 2;
    l.y = (yl + yr) / 2;
    return l;
}

// Leaves the pixel ends alone, as slope and readout need the raw ends only.
LineThing dataLine(double xl, double yl, double xr, double yr)
{
    LineThing l;
    l.x_raw_left = xl;
    l.y_raw_left = yl;
    l.x_raw_right = xr;
    l.y_raw_right = yr;
    return l;
}

// Shared edges count as contained, so a rectangle contains itself.
bool contains(const PixelRect& outer, const PixelRect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top
        && inner.left + inner.width <= outer.left + outer.width
        && inner.top + inner.height <= outer.top + outer.height;
}

}  // namespace

TEST(LineThing, NewLineIsBlankAndItsSlopeIsNaN)
{
    LineThing l;
    EXPECT_EQ(l.x_left, 0);
    EXPECT_FALSE(l.ascending);
    EXPECT_FALSE(l.editing);
    EXPECT_TRUE(l.label.isEmpty());
    EXPECT_EQ(l.myColor, QColor(QRgb(0x000000)));
    // Both raw ends of a new line coincide, so the slope is 0 / 0.
    EXPECT_TRUE(std::isnan(l.trueSlope()));
    l.refresh();  // no picture: nothing happens
    l.resize(10, 20);
    EXPECT_EQ(l.x, 0);
}

TEST(LineThing, SlopeInterceptAndReadout)
{
    // The slope is 0.01 and the value at x = 0 is 0.04. The readout gives square roots: the root
    // of 1 / 0.01 is 10 for "App Vel", the root of 0.04 is 0.2 for "Intercept".
    LineThing l = dataLine(0, 0.04, 1, 0.05);
    EXPECT_NEAR(l.trueSlope(), 0.01, 1e-15);
    EXPECT_DOUBLE_EQ(l.TrueIntercept(0), 0.04);
    EXPECT_DOUBLE_EQ(l.TrueIntercept(l.x_raw_left), l.y_raw_left);
    EXPECT_NEAR(l.TrueIntercept(l.x_raw_right), l.y_raw_right, 1e-15);

    // The argument has no influence on the readout, whatever its size.
    for (double arg : {0.0, 123.0, -1e300}) {
        LineReadout r = l.makeMessage(arg);
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(r.firstKey(), "App Vel");
        EXPECT_EQ(r.lastKey(), "Intercept");
        EXPECT_NEAR(r.value("App Vel").toDouble(), 10, 1e-12);
        EXPECT_NEAR(r.value("Intercept").toDouble(), 0.2, 1e-15);
    }

    LineReadout c = clearReadout();
    ASSERT_EQ(c.size(), 1);
    EXPECT_TRUE(c.contains("text"));
    EXPECT_EQ(c.value("text").toString(), "");
}

TEST(LineThing, ReadoutPassesUnguardedValues)
{
    // Degenerate lines, whose infinities and NaNs must come through the readout as they are,
    // without an error or a substitute value.
    struct Case {
        LineThing line;
        double appVel;  // NaN means "not a number expected"
        double intercept;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For the last case the slope is 2, so "App Vel" is the root of 1/2, and the line passes x = 0
    // at 1 - 2 = -1, which has no real root.
    const Case cases[] = {
        {dataLine(2, 1, 2, 5), 0, nan},      // shared x: infinite slope
        {dataLine(0, 4, 3, 4), inf, 2},      // shared y: zero slope
        {dataLine(0, 4, 1, 3), nan, 2},      // falls: square root of a negative
        {dataLine(1, 1, 2, 3), std::sqrt(0.5), nan},  // negative value at x = 0
    };
    for (const Case& c : cases) {
        LineReadout r = c.line.makeMessage(0);
        double v = r.value("App Vel").toDouble(), i = r.value("Intercept").toDouble();
        // NaN is equal to nothing, itself included, so it needs its own check; infinity can be
        // compared directly.
        if (std::isnan(c.appVel))
            EXPECT_TRUE(std::isnan(v));
        else
            EXPECT_EQ(v, c.appVel);
        if (std::isnan(c.intercept))
            EXPECT_TRUE(std::isnan(i));
        else
            EXPECT_EQ(i, c.intercept);
    }
}

TEST(LineThing, MoveToShiftsPixelEndsOnly)
{
    LineThing l = pixelLine(100, 200, 200, 100);
    l.x_raw_left = 1;
    l.y_raw_left = 2;
    l.x_raw_right = 3;
    l.y_raw_right = 5;
    const double slope = l.trueSlope();
    auto oldRight = l.rightHandle();

    // The target is the midpoint, so moving the line to where its midpoint already is shifts
    // nothing.
    l.moveTo(l.x, l.y);
    EXPECT_EQ(l.x_left, 100);
    EXPECT_EQ(l.y_right, 100);

    // The shift is the target less the old midpoint, here +10 and -4, and both ends take it: 100
    // becomes 110 and 200 becomes 196.
    l.moveTo(l.x + 10, l.y - 4);
    EXPECT_EQ(l.x_left, 110);
    EXPECT_EQ(l.x_right, 210);
    EXPECT_EQ(l.y_left, 196);
    EXPECT_EQ(l.y_right, 96);
    EXPECT_EQ(l.x, 160);
    EXPECT_EQ(l.y, 146);
    EXPECT_EQ(l.x_raw_left, 1);
    EXPECT_EQ(l.y_raw_right, 5);
    EXPECT_EQ(l.trueSlope(), slope);

    // Handles are made from the current pixel ends on each call, so these show the moved line.
    auto left = l.leftHandle(), right = l.rightHandle();
    EXPECT_EQ(left->x, 110);
    EXPECT_EQ(left->y, 196);
    EXPECT_EQ(left->width, 5);
    EXPECT_EQ(left->height, 5);
    EXPECT_EQ(right->x, 210);
    EXPECT_EQ(right->y, 96);
    EXPECT_EQ(oldRight->x, 200);  // a handle made before stays put
}

TEST(LineHitTest, PixelCases)
{
    // The shapes cover a slanted line, one along a row, one along a column, one with a single
    // pixel of rise, and one of no length at all.
    const LineThing diag = pixelLine(100, 200, 200, 100);
    const LineThing flat = pixelLine(100, 150, 200, 150);
    const LineThing upright = pixelLine(300, 100, 300, 180);
    const LineThing almostFlat = pixelLine(100, 150, 200, 151);
    // Has no direction, so the distance must be measured to the point itself: (52, 51) is 2.24
    // pixels away and hits, (53, 50) is 3 away and misses.
    const LineThing dot = pixelLine(50, 50, 50, 50);
    struct Case {
        const LineThing* line;
        int x, y;
        bool hit;
    } cases[] = {
        {&diag, 150, 150, true},    // on the line
        {&diag, 101, 199, true},
        {&diag, 150, 153, true},    // 2.12 pixels off
        {&diag, 150, 155, false},   // 3.54 pixels off
        {&diag, 100, 200, true},    // the end pixel itself
        {&diag, 98, 202, true},     // 2 pixels beyond the end, on the line
        {&diag, 97, 203, false},    // 3 pixels beyond
        {&diag, 300, 0, false},     // on the straight line, far past the end
        {&flat, 150, 150, true},    // a line along one row can be hit
        {&flat, 150, 152, true},
        {&flat, 150, 153, false},
        {&flat, 98, 150, true},
        {&flat, 97, 150, false},
        {&upright, 300, 140, true},
        {&upright, 302, 140, true},
        {&upright, 303, 140, false},
        {&almostFlat, 120, 150, true},
        {&almostFlat, 180, 151, true},
        {&dot, 50, 50, true},       // zero length: a point
        {&dot, 52, 51, true},
        {&dot, 53, 50, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineHitTest(*c.line, c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(LineHitTest, LargeZoomedPixelsDoNotOverflow)
{
    // Products of these pixel values pass 32 bits.
    const LineThing l = pixelLine(100000, 200000, 300000, 100000);
    // A product such as 200000 * 150000 is 3e10, far above the int limit of about 2.1e9.
    EXPECT_TRUE(lineHitTest(l, 200000, 150000));
    // The line falls one pixel for every two across, so a vertical offset shrinks by 2 / sqrt(5),
    // about 0.894: 3 pixels become 2.68 and 4 become 3.58.
    EXPECT_TRUE(lineHitTest(l, 200000, 150003));   // 2.68 pixels off
    EXPECT_FALSE(lineHitTest(l, 200000, 150004));  // 3.58 pixels off

    // Here even the difference of the ends, 4e9, does not fit an int, and its square, 1.6e19,
    // passes signed 64 bits as well.
    const LineThing huge = pixelLine(-2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_TRUE(lineHitTest(huge, 0, 0));
    // On this 45 degree line a vertical offset of 2 is a distance of 1.41 pixels; the offset of 5
    // below is 3.54 and misses.
    EXPECT_TRUE(lineHitTest(huge, 1000000000, 1000000002));
    EXPECT_FALSE(lineHitTest(huge, 0, 5));
}

TEST(HandleHitTest, FiveByFiveSquare)
{
    // The handle's x and y are its centre, so a width of 5 covers 98 to 102 in both directions.
    const EditHandle h{100, 100, 5, 5};
    EXPECT_TRUE(handleHitTest(h, 102, 98));
    EXPECT_TRUE(handleHitTest(h, 98, 102));
    EXPECT_FALSE(handleHitTest(h, 103, 100));
    EXPECT_FALSE(handleHitTest(h, 100, 97));
}

TEST(LineFootprint, HoldsTheRefreshBoxLabelDiscAndHandles)
{
    LineThing l = pixelLine(100, 200, 200, 100);
    const PixelRect plain = lineRefreshRect(l, 5);
    // The ends are 100 pixels apart; the box begins 3 pixels before the smaller one and is 5
    // pixels longer than that distance, reaching from 97 up to 202.
    EXPECT_EQ(plain, (PixelRect{97, 97, 105, 105}));

    EditHandle h1{200, 100, 5, 5}, h2{100, 200, 5, 5};
    const PixelRect f = lineFootprint(l, 40, 9, 3, &h1, &h2);
    EXPECT_TRUE(contains(f, plain));
    EXPECT_TRUE(contains(f, PixelRect{198, 98, 5, 5}));   // right handle
    EXPECT_TRUE(contains(f, PixelRect{98, 198, 5, 5}));   // left handle

    // A long label on a short flat line reaches far past the line's box.
    LineThing s = pixelLine(300, 50, 310, 50);
    // Null handles are allowed, for a line that is not being edited.
    const PixelRect g = lineFootprint(s, 60, 9, 3, nullptr, nullptr);
    // The disc is centred on the line's midpoint (305, 50). Its radius of 33 is half the label's
    // 60 plus 3.
    EXPECT_TRUE(contains(g, PixelRect{305 - 33, 50 - 33, 66, 66}));  // disc
}

TEST(DragLineStep, WholeLineMovesEndsAndHandles)
{
    LineThing l = pixelLine(100, 200, 200, 100);
    EditHandle h1{200, 100, 5, 5}, h2{100, 200, 5, 5};
    // A null held handle means that the line is dragged as a whole, so both ends, the midpoint and
    // both handles take the same shift.
    dragLineStep(l, &h1, &h2, nullptr, 7, -3);
    EXPECT_EQ(l.x_left, 107);
    EXPECT_EQ(l.y_left, 197);
    EXPECT_EQ(l.x_right, 207);
    EXPECT_EQ(l.y_right, 97);
    EXPECT_EQ(l.x, 157);
    EXPECT_EQ(l.y, 147);
    EXPECT_EQ(h1.x, 207);
    EXPECT_EQ(h1.y, 97);
    EXPECT_EQ(h2.x, 107);
    EXPECT_EQ(h2.y, 197);
}

TEST(DragLineStep, EndDragReordersEnds)
{
    // The three steps below build on each other: each starts from the ends and handles the one
    // before left behind.
    LineThing l = pixelLine(100, 200, 200, 100);
    EditHandle h1{200, 100, 5, 5}, h2{100, 200, 5, 5};

    // The right end moves up and right: still the right end.
    dragLineStep(l, &h1, &h2, &h1, 10, -10);
    EXPECT_EQ(l.x_right, 210);
    EXPECT_EQ(l.y_right, 90);
    EXPECT_EQ(l.x_left, 100);
    // The midpoint is worked out anew from the ends: (100 + 210) / 2 = 155 and (200 + 90) / 2 =
    // 145.
    EXPECT_EQ(l.x, 155);
    EXPECT_EQ(l.y, 145);
    // Ascending as seen on the screen: the right end has the smaller pixel y, 90 against 200.
    EXPECT_TRUE(l.ascending);

    // Past the fixed end: the held handle becomes the left end.
    dragLineStep(l, &h1, &h2, &h1, -160, 150);
    // The handle goes from (210, 90) to (50, 240), left of the fixed end at x = 100, so the two
    // ends change roles while the handles keep their identity.
    EXPECT_EQ(h1.x, 50);
    EXPECT_EQ(h1.y, 240);
    EXPECT_EQ(l.x_left, 50);
    EXPECT_EQ(l.y_left, 240);
    EXPECT_EQ(l.x_right, 100);
    EXPECT_EQ(l.y_right, 200);
    EXPECT_TRUE(l.ascending);

    // Same pixel x as the fixed end: the moved end is the left end.
    dragLineStep(l, &h1, &h2, &h2, -50, 0);
    // Both handles now have x = 50, so x alone cannot tell left from right; the end that was
    // moved, at y = 200, is taken as the left one.
    EXPECT_EQ(h2.x, 50);
    EXPECT_EQ(l.x_left, 50);
    EXPECT_EQ(l.y_left, 200);
    EXPECT_EQ(l.x_right, 50);
    EXPECT_EQ(l.y_right, 240);
    EXPECT_EQ(l.x, 50);
    EXPECT_EQ(l.y, 220);
}
