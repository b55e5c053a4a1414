// The Fit window's points: picks in squared display units, model times for a
// reflector without picks, and the line ends that follow a change of units.

#include "core/fitpoints.h"
#include "core/numbers.h"
#include "pickfixture.h"

#include <gtest/gtest.h>

namespace {

struct Built {
    EarthModel model;
    PickTable table;
    PickTableView view;
};

Built build(int geophones, int reflectors, bool reflections, bool errors = false, double timeUnit = 0.001,
            double distanceUnit = 1.0)
{
    Built b{pickModel(geophones, reflectors), PickTable(), PickTableView()};
    b.view.reflections = reflections;
    b.view.useErrorBars = errors;
    b.view.timeUnit = timeUnit;
    b.view.distanceUnit = distanceUnit;
    b.table.updateWavesShown(b.model, b.view);
    return b;
}

FitPointsView viewOf(const Built& b, bool symbols = true)
{
    return {b.view.reflections, symbols, b.view.distanceUnit, b.view.timeUnit};
}

} // namespace

TEST(FitPoints, PicksAndModelTimesInSquaredUnits)
{
    // Two reflectors, picks for the first only: the second stands at its model
    // times, at the same squared distances.
    Built b = build(4, 2, true);
    b.table.setCell(0, 2, "20");
    b.table.setCell(2, 2, "30");
    const FitPoints f = fitPoints(b.table, b.model, viewOf(b));
    ASSERT_EQ(f.reflectorCount, 2);
    ASSERT_EQ(f.xd_Data.size(), 9u);
    EXPECT_EQ(f.atModelTimes, std::vector<bool>({false, false, true}));
    EXPECT_EQ(f.visibleCount, 2 + 4);
    for (int g = 1; g <= 4; ++g) {
        const double x = b.model.phones[g].x;
        EXPECT_EQ(f.xd_Data[g], x * x);
        EXPECT_EQ(f.xd_Data[4 + g], x * x);
        EXPECT_EQ(f.shape[g], 0);
        EXPECT_EQ(f.shape[4 + g], 1);
        const double model = b.model.phones[g].reflectionTime[2] / 0.001;
        EXPECT_DOUBLE_EQ(f.yd_Data[4 + g], model * model);
        EXPECT_EQ(f.pt_vis[4 + g], 1);
        EXPECT_EQ(f.yd_err[4 + g], -1);
        EXPECT_EQ(f.xd_err[g], -1);
    }
    EXPECT_EQ(f.pt_vis, std::vector<std::int32_t>({0, 1, 0, 1, 0, 1, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(f.yd_Data[1], 400);
    EXPECT_DOUBLE_EQ(f.yd_Data[3], 900);
    EXPECT_EQ(f.yd_Data[2], 0);   // an empty cell: hidden at 0
}

TEST(FitPoints, UncertaintiesBecomeBarsOnTheSquares)
{
    // 2 t u: pick 20 with uncertainty 2 gives 400 and a half-height of 80; an
    // empty uncertainty gives no bar.  In seconds and kilometres alike.
    for (const double tu : {0.001, 1.0}) {
        Built b = build(3, 1, true, true, tu, 1000);
        const double scale = 0.001 / tu;
        b.table.setCell(0, 2, Str(20 * scale));
        b.table.setCell(0, 3, Str(2 * scale));
        b.table.setCell(1, 2, Str(30 * scale));
        const FitPoints f = fitPoints(b.table, b.model, viewOf(b));
        EXPECT_NEAR(f.yd_Data[1], 400 * scale * scale, 1e-9 * scale * scale);
        EXPECT_NEAR(f.yd_err[1], 80 * scale * scale, 1e-9 * scale * scale);
        EXPECT_EQ(f.yd_err[2], 0);
        EXPECT_DOUBLE_EQ(f.xd_Data[2], 0.02 * 0.02);   // 20 m in km
    }
}

TEST(FitPoints, ReflectionsNotShownReadTheSingleGroup)
{
    Built b = build(3, 2, false);
    const FitPoints empty = fitPoints(b.table, b.model, viewOf(b));
    EXPECT_EQ(empty.reflectorCount, 1);
    EXPECT_EQ(empty.xd_Data.size(), 4u);
    EXPECT_EQ(empty.visibleCount, 0);   // no model times stand in
    EXPECT_EQ(empty.atModelTimes, std::vector<bool>({false, false}));
    b.table.setCell(1, 2, "25");
    EXPECT_EQ(fitPoints(b.table, b.model, viewOf(b)).visibleCount, 1);
}

TEST(FitPoints, SortedRowsKeepTheirGeophonesDistances)
{
    Built b = build(5, 1, true);
    for (int g = 1; g <= 5; ++g)
        b.table.setCell(g - 1, 2, Str(10 * g));
    b.table.sortRows(1, false);
    const FitPoints f = fitPoints(b.table, b.model, viewOf(b));
    for (int row = 0; row < 5; ++row) {
        const int g = b.table.geophoneOfRow(row);
        EXPECT_EQ(g, 5 - row);
        EXPECT_EQ(f.xd_Data[row + 1], b.model.phones[g].x * b.model.phones[g].x);
        EXPECT_DOUBLE_EQ(f.yd_Data[row + 1], 100.0 * g * g);
    }
}

TEST(FitPoints, SymbolCodesFollowTheReflectorUnlessPointsAreHidden)
{
    Built b = build(2, 6, true);
    const FitPoints f = fitPoints(b.table, b.model, viewOf(b));
    ASSERT_EQ(f.reflectorCount, 6);
    for (int r = 1; r <= 6; ++r)
        EXPECT_EQ(f.shape[(r - 1) * 2 + 1], r - 1) << r;   // reflector 5 gets code 4: no symbol
    const FitPoints hidden = fitPoints(b.table, b.model, viewOf(b, false));
    for (std::size_t p = 1; p < hidden.shape.size(); ++p)
        EXPECT_EQ(hidden.shape[p], 4);
    EXPECT_EQ(hidden.visibleCount, f.visibleCount);   // hidden symbols still count
}

TEST(FitPoints, NothingIsReadThatTheTableDoesNotHold)
{
    // The model gained a layer and two geophones after the table was built:
    // the new reflector and the new rows are hidden, and no other arrival's
    // column is taken for a reflector's model times.
    Built b = build(3, 1, true);
    b.view.airwave = true;
    b.table.updateWavesShown(b.model, b.view);
    const EarthModel grown = pickModel(5, 2);
    const FitPoints f = fitPoints(b.table, grown, viewOf(b));
    ASSERT_EQ(f.reflectorCount, 2);
    EXPECT_EQ(f.atModelTimes, std::vector<bool>({false, true, false}));
    EXPECT_EQ(f.pt_vis, std::vector<std::int32_t>({0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(f.visibleCount, 3);

    // A model without a reflector has a single group without model times.
    Built half = build(3, 0, true);
    EXPECT_EQ(fitPoints(half.table, half.model, viewOf(half)).visibleCount, 0);
}

TEST(FitPoints, TitlesAndLineEndsFollowTheUnits)
{
    EXPECT_EQ(fitXTitle(1), "Distance^2 (m^2)");
    EXPECT_EQ(fitXTitle(1000), "Distance^2 (km^2)");
    EXPECT_EQ(fitYTitle(0.001), "Time^2 (ms^2)");
    EXPECT_EQ(fitYTitle(1), "Time^2 (s^2)");

    struct Case {
        double du, tu;
        const char* x;
        const char* y;
        int cx, cy;
    };
    const Case cases[] = {
        {1, 0.001, "Distance^2 (m^2)", "Time^2 (ms^2)", 0, 0},     // no change
        {1000, 0.001, "Distance^2 (m^2)", "Time^2 (ms^2)", -1, 0}, // m -> km
        {1, 0.001, "Distance^2 (km^2)", "Time^2 (ms^2)", 1, 0},    // km -> m
        {1, 1, "Distance^2 (m^2)", "Time^2 (ms^2)", 0, -1},        // ms -> s
        {1000, 0.001, "Distance^2 (km^2)", "Time^2 (s^2)", 0, 1},  // s -> ms
        {1, 0.001, "Distance", "Time", 1, 0},                      // the canvas's own titles
    };
    for (const Case& c : cases) {
        const LineEndChange change = lineEndChange(c.du, c.tu, c.x, c.y);
        EXPECT_EQ(change.x, c.cx) << c.x << " " << c.du;
        EXPECT_EQ(change.y, c.cy) << c.y << " " << c.tu;
    }
    // Ends (0, 400) and (900, 900) in m^2 and ms^2 go to km^2 and back.
    EXPECT_EQ(changedLineEnd(900, -1), 0.0009);
    EXPECT_EQ(changedLineEnd(changedLineEnd(900, -1), 1), 900);
    EXPECT_EQ(changedLineEnd(400, 0), 400);
}
