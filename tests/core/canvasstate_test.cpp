#include "core/canvasstate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Fixed text measures: ascent 8, height 11, 6 pixels a character.
class FixedMeasure : public TextMeasure {
public:
    std::int32_t ascent() const override { return 8; }
    std::int32_t textHeight() const override { return 11; }
    double stringWidth(const std::string& text) const override { return 6.0 * text.size(); }
    std::int32_t wrappedHeight(const std::string&, std::int32_t) const override { return 11; }
};

class Canvas : public CanvasState {
public:
    void setDpi(std::int32_t v) { dpi = v; }
};

void setPoints(CanvasState& c, std::vector<double> xs, std::vector<double> ys, std::vector<std::int32_t> vis)
{
    c.xd_Data = {0};
    c.yd_Data = {0};
    c.pt_vis = {0};
    c.xd_err.assign(xs.size() + 1, 0);
    c.yd_err.assign(xs.size() + 1, 0);
    c.shape.assign(xs.size() + 1, 0);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        c.xd_Data.push_back(xs[i]);
        c.yd_Data.push_back(ys[i]);
        c.pt_vis.push_back(vis[i]);
    }
}

// A laid-out canvas: rectangle (x0..x1, y0..y1) and ranges.
Canvas laidOut(double xMin, double xMax, double yMin, double yMax, int x0 = 40, int x1 = 440, int y0 = 12,
               int y1 = 291)
{
    Canvas c;
    c.x_Min = xMin;
    c.x_Max = xMax;
    c.y_Min = yMin;
    c.y_Max = yMax;
    c.boundsSet = true;
    c.x_bottom = x0;
    c.x_top = x1;
    c.y_top = y0;
    c.y_bottom = y1;
    c.set_Scales();
    return c;
}

} // namespace

TEST(CanvasState, FittingRanges)
{
    struct Case {
        std::vector<double> xs;
        std::vector<std::int32_t> vis;
        double lo, hi;
    } cases[] = {
        {{5, 5}, {1, 1}, 4.5, 5.5},
        {{-5, -5}, {1, 2}, -5.5, -4.5},
        {{1, 3, 100}, {1, 1, 0}, 1, 3},  // a hidden point is not fitted
        {{1, 2}, {0, 0}, 0, 1},
        {{}, {}, 0, 1},
        {{0, 0}, {1, 1}, 0, 0},          // all at 0 stays empty
    };
    for (const auto& c : cases) {
        Canvas s;
        setPoints(s, c.xs, c.xs, c.vis);
        EXPECT_TRUE(s.plot_bounds());
        EXPECT_TRUE(s.boundsSet);
        EXPECT_DOUBLE_EQ(s.x_Min, c.lo);
        EXPECT_DOUBLE_EQ(s.x_Max, c.hi);
        EXPECT_DOUBLE_EQ(s.y_Min, c.lo);
        EXPECT_DOUBLE_EQ(s.y_Max, c.hi);
    }
}

TEST(CanvasState, FixedLimitsAreKeptButRepaired)
{
    Canvas s;
    setPoints(s, {1, 2}, {1, 2}, {1, 1});
    s.fixXlimits = true;
    s.x_Min = 3;
    s.x_Max = 1;  // reversed: replaced by 0 to 1
    s.fixYlimits = true;
    s.y_Min = 2;
    s.y_Max = 2;  // equal: widened
    s.plot_bounds();
    EXPECT_DOUBLE_EQ(s.x_Min, 0);
    EXPECT_DOUBLE_EQ(s.x_Max, 1);
    EXPECT_DOUBLE_EQ(s.y_Min, 1.8);
    EXPECT_DOUBLE_EQ(s.y_Max, 2.2);
}

TEST(CanvasState, DecadeSteps)
{
    // Scales of 200, 1000, 0.05 and 50 pixels per unit at 72 dpi.
    struct Case { double scale; std::int32_t power; double sk; } cases[] = {
        {200, -1, 20}, {1000, -2, 10}, {0.05, 3, 50}, {50, 0, 50}, {93.6, 0, 93.6}, {9.36, 0, 9.36},
    };
    for (const auto& c : cases) {
        // A rectangle 1000 pixels tall over a range of 1000 / scale.
        Canvas s = laidOut(0, 1000 / c.scale, 0, 1000 / c.scale, 0, 1000, 0, 1000);
        EXPECT_EQ(s.Power, c.power) << c.scale;
        EXPECT_NEAR(s.sk, c.sk, 1e-9) << c.scale;
        EXPECT_EQ(s.PowerX, c.power) << c.scale;
        EXPECT_NEAR(s.sk_x, c.sk, 1e-9) << c.scale;
    }
}

TEST(CanvasState, DegenerateScalesEndTheDecadeSearch)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // x range 0 to 0, a rectangle of no or negative width, infinite and NaN ranges.
    struct Case { double xMin, xMax; int x0, x1; } cases[] = {
        {0, 0, 40, 440}, {0, 1, 40, 40}, {0, 1, 60, 40}, {-inf, inf, 40, 440}, {0, nan, 40, 440},
        {0, 1e-320, 40, 440}, {0, 1e308, 40, 440},
    };
    for (const auto& c : cases) {
        Canvas s = laidOut(c.xMin, c.xMax, 0, 1, c.x0, c.x1);
        EXPECT_LE(std::abs(s.PowerX), 400) << c.xMin << " " << c.xMax;
    }
    // An empty y range: neutral scale, reported.
    Canvas s = laidOut(0, 1, 0, 0);
    EXPECT_TRUE(s.set_Scales());
    EXPECT_DOUBLE_EQ(s.scale_y, 1);
    EXPECT_EQ(s.Power, 0);
    // A collapsed rectangle leaves the scales unusable.
    Canvas flat = laidOut(0, 1, 0, 1, 40, 40, 12, 12);
    EXPECT_FALSE(flat.scalesUsable());
}

TEST(CanvasState, PlotRectangleLayout)
{
    const FixedMeasure m;
    // 460 by 326 control at 72 dpi without labels.
    Canvas c;
    c.x_Min = 0;
    c.x_Max = 1;
    c.y_Min = 0;
    c.y_Max = 1;
    c.boundsSet = true;
    ScrollRegion r;
    r.setOpenDefaults(460, 326, 30);
    c.Resize_Canvas(r, 460, 326, m);
    EXPECT_EQ(c.x_bottom, 0);
    EXPECT_EQ(c.x_top, 450);
    EXPECT_EQ(c.y_bottom, 291);
    EXPECT_EQ(c.y_top, 8 + 5);

    // Labels widen the left margin by 6 points plus m and narrow the right by m
    // (m = width of "-0.00" + its height = 30 + 11); the vertical margins stay.
    c.ShowAxisLabels = true;
    c.Resize_Canvas(r, 460, 326, m);
    EXPECT_EQ(c.x_bottom, 6 + 41);
    EXPECT_EQ(c.x_top, 450 - 41);
    EXPECT_EQ(c.y_bottom, 291);
    EXPECT_EQ(c.y_top, 13);

    // A zoomed region: the margins follow the region, the top one grows with it.
    r.scLeft = -100;
    r.scTop = -326;
    r.scWidth = 920;
    r.scHeight = 652;
    c.ShowAxisLabels = false;
    c.Resize_Canvas(r, 460, 326, m);
    EXPECT_EQ(c.x_bottom, -100);
    EXPECT_EQ(c.x_top, -100 + 910);
    EXPECT_EQ(c.y_bottom, -326 + 652 - 35);
    EXPECT_EQ(c.y_top, -326 + 26);

    // At 300 dpi the side and bottom margins scale.
    c.setDpi(300);
    r.setOpenDefaults(460, 326, 30);
    c.Resize_Canvas(r, 460, 326, m);
    EXPECT_EQ(c.x_top, 418);     // 460 - 41.67, cut to a whole pixel
    EXPECT_EQ(c.y_bottom, 180);  // 326 - 145.83

    // A region smaller than the control grows to it; a control of no height
    // does not divide by zero.
    ScrollRegion tiny;
    tiny.setOpenDefaults(10, 10, 30);
    c.setDpi(72);
    c.Resize_Canvas(tiny, 64, 0, m);
    EXPECT_EQ(tiny.scWidth, 64);
    EXPECT_FALSE(c.scalesUsable());
}

TEST(CanvasState, TransformsInBothDirections)
{
    for (bool rx : {false, true}) {
        for (bool ry : {false, true}) {
            Canvas c = laidOut(-2, 8, 0.5, 3, 40, 440, 12, 291);
            c.reverse_x = rx;
            c.reverse_y = ry;
            // Edges.
            EXPECT_EQ(c.XS(rx ? c.x_Max : c.x_Min), 40);
            EXPECT_EQ(c.XS(rx ? c.x_Min : c.x_Max), 440);
            EXPECT_EQ(c.YS(c.y_Min), ry ? 12 : 291);
            EXPECT_EQ(c.YS(c.y_Max), ry ? 291 : 12);
            EXPECT_DOUBLE_EQ(c.XData(rx ? 440 : 40), c.x_Min);
            EXPECT_DOUBLE_EQ(c.YData(ry ? 12 : 291), c.y_Min);
            EXPECT_DOUBLE_EQ(c.XSreal(c.x_Min), rx ? 440 : 40);
            EXPECT_DOUBLE_EQ(c.YSreal(c.y_Max), ry ? 291 : 12);
            // Round trips for every pixel, inside and outside the rectangle.
            for (int p = -300; p <= 800; ++p) {
                ASSERT_EQ(c.XS(c.XData(p)), p) << rx << ry;
                ASSERT_EQ(c.YS(c.YData(p)), p) << rx << ry;
            }
            // Extrapolation is linear, nothing is clamped.
            if (!rx) {
                EXPECT_DOUBLE_EQ(c.XSreal(c.x_Max + (c.x_Max - c.x_Min)), 840);
            }
        }
    }
}

TEST(CanvasState, ScrollingShiftsTheRectangleOnly)
{
    Canvas c = laidOut(0, 10, 0, 10);
    const double before = c.XData(100);
    const double scale = c.scale_x;
    c.Event_Scrolled(-30, 0);
    EXPECT_EQ(c.x_bottom, 10);
    EXPECT_EQ(c.x_top, 410);
    EXPECT_DOUBLE_EQ(c.scale_x, scale);
    EXPECT_DOUBLE_EQ(c.XData(70), before);
}

TEST(CanvasState, ConversionsSaturate)
{
    Canvas c = laidOut(0, 1, 0, 1);
    EXPECT_EQ(c.XS(1e300), INT32_MAX);
    EXPECT_EQ(c.XS(-1e300), INT32_MIN);
    EXPECT_EQ(c.YS(1e300), INT32_MIN);
    EXPECT_EQ(c.XS(std::numeric_limits<double>::quiet_NaN()), 0);
    // A rectangle from the lowest to the highest pixel.
    Canvas wide = laidOut(0, 1, 0, 1, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX);
    EXPECT_TRUE(wide.scalesUsable());
    EXPECT_EQ(wide.XS(1), INT32_MAX);
    EXPECT_DOUBLE_EQ(wide.XData(INT32_MAX), 1);
    wide.Event_Scrolled(INT32_MAX, INT32_MIN);
    EXPECT_EQ(wide.x_top, INT32_MAX);
    EXPECT_EQ(wide.y_top, INT32_MIN);
    // A zero-width rectangle: infinite data, NaN on the reference edge.
    Canvas flat = laidOut(0, 1, 0, 1, 40, 40);
    EXPECT_TRUE(std::isinf(flat.XData(41)));
    EXPECT_TRUE(std::isnan(flat.XData(40)));
}

namespace {

std::vector<std::int32_t> positions(const std::vector<TickMark>& marks)
{
    std::vector<std::int32_t> p;
    for (const auto& m : marks)
        p.push_back(m.pos);
    return p;
}

std::vector<std::string> texts(const std::vector<TickMark>& marks)
{
    std::vector<std::string> t;
    for (const auto& m : marks)
        t.push_back(m.label);
    return t;
}

// " × 10^" in UTF-8.
const std::string kSuffix = " \xC3\x97 10^";

} // namespace

TEST(CanvasState, TicksAndLabelsOfASimplePlot)
{
    // 400 by 279 pixels over 0..10 both ways: a tick every unit.
    Canvas c = laidOut(0, 10, 0, 10, 40, 440, 12, 291);
    ASSERT_EQ(c.Power, 0);
    ASSERT_EQ(c.PowerX, 0);
    const auto yt = positions(c.yTicks(0, 400));
    ASSERT_EQ(yt.size(), 11u);
    EXPECT_EQ(yt.front(), 291);  // upwards from the bottom edge
    EXPECT_EQ(yt.back(), 12);
    const auto yl = c.yTickLabels(8, 0, 400);
    ASSERT_EQ(yl.size(), 11u);
    EXPECT_EQ(yl.front(), (TickMark{295, "0"}));
    EXPECT_EQ(yl.back(), (TickMark{16, "10"}));

    const auto xt = positions(c.xTicks(0, 500));
    ASSERT_EQ(xt.size(), 11u);
    EXPECT_EQ(xt.front(), 40);
    EXPECT_EQ(xt.back(), 440);
    // The left edge is labelled, the right edge is not.
    const auto xl = c.xTickLabels(0, 500);
    ASSERT_EQ(xl.size(), 10u);
    EXPECT_EQ(xl.front(), (TickMark{40, "0"}));
    EXPECT_EQ(xl.back(), (TickMark{400, "9"}));
    EXPECT_EQ(c.yAxisTitle("Time"), "Time");
    EXPECT_EQ(c.xAxisTitle("Distance"), "Distance");
}

TEST(CanvasState, TicksOnReversedAxes)
{
    Canvas c = laidOut(0, 10, 0, 10, 40, 440, 12, 291);
    c.reverse_x = true;
    c.reverse_y = true;
    const auto yt = positions(c.yTicks(0, 400));
    ASSERT_EQ(yt.size(), 11u);
    EXPECT_EQ(yt.front(), 12);  // downwards from the top edge
    EXPECT_EQ(yt.back(), 291);
    EXPECT_EQ(texts(c.yTickLabels(8, 0, 400)).front(), "0");
    const auto xt = positions(c.xTicks(0, 500));
    EXPECT_EQ(xt.front(), 440);
    EXPECT_EQ(xt.back(), 40);
    // 0 sits on the right edge and is not labelled; the rest are.
    const auto xl = c.xTickLabels(0, 500);
    ASSERT_EQ(xl.size(), 10u);
    EXPECT_EQ(xl.front(), (TickMark{400, "1"}));
    EXPECT_EQ(xl.back(), (TickMark{40, "10"}));
}

TEST(CanvasState, LabelsTurnIntoMultipliersPastTheExponentLimit)
{
    struct Case { double range; std::int32_t power; std::string second, title; } yCases[] = {
        {2000, 2, "100", "T"},
        {20000, 3, "1", "T" + kSuffix + "3"},
        {0.1, -2, "0.01", "T"},
        {0.01, -3, "1", "T" + kSuffix + "-3"},
    };
    for (const auto& y : yCases) {
        Canvas c = laidOut(0, 10, 0, y.range, 40, 440, 12, 291);
        EXPECT_EQ(c.Power, y.power) << y.range;
        const auto labels = c.yTickLabels(8, 0, 400);
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels[1].label, y.second) << y.range;
        EXPECT_EQ(c.yAxisTitle("T"), y.title);
    }
    struct XCase { double range; std::int32_t power; std::string second, title; } xCases[] = {
        {10000, 3, "1000", "D"},
        {100000, 4, "1", "D" + kSuffix + "4"},
        {0.01, -3, "0.001", "D"},
        {0.001, -4, "1", "D" + kSuffix + "-4"},
    };
    for (const auto& x : xCases) {
        Canvas c = laidOut(0, x.range, 0, 10, 40, 440, 12, 291);
        EXPECT_EQ(c.PowerX, x.power) << x.range;
        const auto labels = c.xTickLabels(0, 500);
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels[1].label, x.second) << x.range;
        EXPECT_EQ(c.xAxisTitle("D"), x.title);
    }
}

TEST(CanvasState, TickWalksEndOnDegenerateAndFarZoomedScales)
{
    // A range without a multiple of the step: no ticks.
    Canvas gap = laidOut(0.2, 0.8, 0.2, 0.8, 40, 440, 12, 291);
    gap.Power = 0;  // force a step of 1 over the range
    gap.PowerX = 0;
    EXPECT_TRUE(gap.yTicks(0, 400).empty());
    EXPECT_TRUE(gap.xTickLabels(0, 500).empty());

    // Zero, negative and non-finite scales give no ticks.
    const double inf = std::numeric_limits<double>::infinity();
    for (auto c : {laidOut(0, 1, 0, 1, 40, 40, 12, 12), laidOut(0, 1, 0, 1, 60, 40, 30, 12),
                   laidOut(0, 0, 0, 0), laidOut(-inf, inf, 0, 1)}) {
        EXPECT_TRUE(c.yTicks(0, 400).empty());
        EXPECT_TRUE(c.xTicks(0, 500).empty());
        EXPECT_TRUE(c.yTickLabels(8, 0, 400).empty());
        EXPECT_TRUE(c.xTickLabels(0, 500).empty());
    }

    // A rectangle two thousand million pixels wide: only the ticks within the
    // device's reach are walked.
    Canvas far = laidOut(0, 1, 0, 1, INT32_MIN + 10, INT32_MAX - 10, INT32_MIN + 10, INT32_MAX - 10);
    const auto xt = far.xTicks(-500, 1000);
    EXPECT_GE(xt.size(), 20u);
    EXPECT_LE(xt.size(), 200u);
    for (const auto& t : xt) {
        EXPECT_GE(t.pos, -600);
        EXPECT_LE(t.pos, 1100);
    }
    EXPECT_LE(far.yTickLabels(8, -500, 1000).size(), 200u);
}

TEST(CanvasState, HorizontalLabelsKeepClearOfEachOther)
{
    // 400 pixels wide; 6 pixels a character and a space between labels.
    const FixedMeasure m;
    struct Case {
        double x0, x1;
        bool reverse;
        std::size_t ticks, kept;
        std::vector<std::string> firstKept;
    } cases[] = {
        // 40 pixels a tick: every label fits.
        {0, 10, false, 11, 10, {"0", "1", "2"}},
        // 16.7 pixels a tick, labels up to 24 wide: every second one.
        {100, 2500, false, 25, 12, {"100", "300", "500"}},
        // Reversed, the tick on the right edge has no label: counted from the next.
        {100, 2500, true, 25, 12, {"200", "400", "600"}},
        // 10 pixels a tick under 24-pixel labels: every fourth.
        {1000, 5000, false, 41, 10, {"1000", "1400", "1800"}},
        // Minus signs widen the labels: every third.
        {-2500, -100, false, 25, 8, {"-2500", "-2200", "-1900"}},
    };
    for (const auto& tc : cases) {
        Canvas c = laidOut(tc.x0, tc.x1, 0, 10);
        c.reverse_x = tc.reverse;
        EXPECT_EQ(c.xTicks(0, 500).size(), tc.ticks) << tc.x0;  // every tick stays
        const auto kept = c.xTickLabels(0, 500, m);
        EXPECT_EQ(kept.size(), tc.kept) << tc.x0;
        ASSERT_GE(kept.size(), 3u);
        const auto keptTexts = texts(kept);
        EXPECT_EQ(std::vector<std::string>(keptTexts.begin(), keptTexts.begin() + 3), tc.firstKept) << tc.x0;
        // No two kept labels come closer than a space.
        for (std::size_t i = 1; i < kept.size(); ++i) {
            const double room = (m.stringWidth(kept[i].label) + m.stringWidth(kept[i - 1].label)) / 2 + 6;
            EXPECT_GE(std::abs(kept[i].pos - kept[i - 1].pos), room) << tc.x0 << " " << kept[i].label;
        }
        // Kept labels are a subset of all labels.
        const auto all = c.xTickLabels(0, 500);
        for (const auto& k : kept)
            EXPECT_NE(std::find(all.begin(), all.end(), k), all.end());
    }
}

TEST(CanvasState, ThinnedLabelsStayPutWhileScrolling)
{
    // Zoomed twelve times: 20 pixels a tick of 10, labels up to 24 wide, so
    // every second label, counted from 100, whatever part is in view.
    const FixedMeasure m;
    Canvas c = laidOut(100, 2500, 0, 10, 40, 4840);
    ASSERT_EQ(c.PowerX, 1);
    for (int step = 0; step < 6; ++step) {
        const auto kept = c.xTickLabels(0, 500, m);
        ASSERT_GE(kept.size(), 10u);
        for (const auto& k : kept)
            EXPECT_EQ((std::stoi(k.label) - 100) / 10 % 2, 0) << k.label << " at scroll step " << step;
        c.Event_Scrolled(-337, 0);
    }
}
