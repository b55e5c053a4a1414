// The compact traces: the same samples as the traces built whole, the memory
// they take, a stopped build, the choice of the traces a drawing shows and of
// the labels that stand apart.

#include "core/canvasstate.h"
#include "core/numbers.h"
#include "core/seismogramtraces.h"
#include "modelsamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr ArrivalsShown everyArrival{true, true, true, true, true};

TraceSettings settingsFor(const EarthModel& m, double timeUnit, double distanceUnit, ArrivalsShown shown)
{
    TraceSettings s;
    s.shown = shown;
    s.timeUnit = timeUnit;
    s.distanceUnit = distanceUnit;
    s.yMin = (m.phones[1].x - m.spacing / 2) / distanceUnit;
    s.yMax = (m.phones.back().x + m.spacing / 2) / distanceUnit;
    return s;
}

// A plot of the spread on a canvas whose plot rectangle has the given rows,
// distance growing downwards as the Plot window shows it.
CanvasState plotOf(const SeismogramTraces& traces, std::int32_t rows)
{
    CanvasState c;
    c.reverse_y = true;
    c.x_Min = 0;
    c.x_Max = 1000;
    c.y_Min = traces.baseline(1) - 0.5;
    c.y_Max = traces.baseline(traces.size()) + 0.5;
    c.x_bottom = 40;
    c.x_top = 540;
    c.y_top = 20;
    c.y_bottom = 20 + rows;
    c.boundsSet = true;
    c.set_Scales();
    return c;
}

} // namespace

TEST(SeismogramTraces, LayEveryTraceAsTheWholeBuildDoes)
{
    // A negative offset puts arrivals before time 0; the stack has a layer
    // without thickness and a faster layer above a slower one.
    EarthModel m = layeredModel({{8, 400, 0}, {0, 900, 0}, {15, 2500, 0}, {20, 1200, 0}, {0, 3000, 0}}, 40, -35, 2.5);
    calculateTimes(m);
    // Arrivals that do not exist at some geophones, so that the traces
    // differ in their numbers of arrivals and coefficients.
    m.phones[5].reflectionTime[2] = noArrivalTime;
    m.phones[6].directWaveTime = std::nan("");
    m.phones[7].reflectionCoeff[1] = 0.5;
    const std::vector<double> pulse = makePulse();
    for (const auto& [timeUnit, distanceUnit] : {std::pair{0.001, 1.0}, std::pair{1.0, 1000.0}})
        for (const ArrivalsShown shown : {everyArrival, ArrivalsShown{false, false, false, false, true},
                                          ArrivalsShown{true, false, true, false, false}, ArrivalsShown{}}) {
            const TraceSettings s = settingsFor(m, timeUnit, distanceUnit, shown);
            const std::vector<TracePoints> whole = buildTraces(m, pulse, s);
            // Kept, borrowed from the model, and kept again from borrowed ones.
            const SeismogramTraces borrowed(m, pulse, s, nullptr, TraceHolding::Borrowed);
            EXPECT_TRUE(borrowed.borrows());
            for (const SeismogramTraces& compact :
                 {SeismogramTraces(m, pulse, s), borrowed, borrowed.holdingItsOwn()}) {
            EXPECT_TRUE(compact.built());
            ASSERT_EQ(compact.size(), 40u);
            for (std::size_t g = 1; g <= 40; ++g) {
                const TracePoints t = compact.trace(g);
                EXPECT_EQ(t.X, whole[g].X) << g;
                EXPECT_EQ(t.Y, whole[g].Y) << g;
                EXPECT_EQ(compact.baseline(g), m.phones[g].x / distanceUnit);
                EXPECT_EQ(compact.arrivals(g).size(), compact.arrivalCount(g));
                // The reach bounds every sample.
                for (const double y : std::vector<double>(t.Y.begin() + 1, t.Y.end()))
                    EXPECT_LE(std::abs(y - compact.baseline(g)), compact.reach(g) * (1 + 1e-12)) << g;
            }
            }
        }
    const SeismogramTraces all(m, pulse, settingsFor(m, 0.001, 1, everyArrival));
    EXPECT_EQ(all.arrivalCount(5), all.arrivalCount(4) - 1);
    EXPECT_EQ(all.arrivalCount(6), all.arrivalCount(4) - 1);
}

TEST(SeismogramTraces, KeepTheArrivalsNotTheSamples)
{
    // 2,000 geophones under five layers, every arrival shown: eight arrivals
    // a trace, their coefficients kept once for all.
    EarthModel m = layeredModel({{10, 500, 0}, {10, 1000, 0}, {10, 1500, 0}, {10, 2000, 0}, {0, 2500, 0}}, 2000);
    calculateTimes(m);
    const SeismogramTraces traces(m, makePulse(), settingsFor(m, 0.001, 1, everyArrival));
    ASSERT_EQ(traces.size(), 2000u);
    EXPECT_EQ(traces.arrivalCount(1000), 8u);
    // Times, baseline, reach and two indices a trace: under 120 bytes, where
    // its samples alone would take over 2,000.
    EXPECT_LT(traces.memoryBytes(), 2000u * 120);
    EXPECT_GT(traces.trace(1000).X.size() * 16, 2000u);
    // Borrowing them from the model, it keeps a baseline, a reach and a
    // count a trace.
    const SeismogramTraces borrowed(m, makePulse(), settingsFor(m, 0.001, 1, everyArrival), nullptr,
                                    TraceHolding::Borrowed);
    EXPECT_LT(borrowed.memoryBytes(), 2000u * 32);
}

TEST(SeismogramTraces, StoppedBuildSaysSo)
{
    EarthModel m = layeredModel({{10, 500, 0}, {0, 2000, 0}}, 50);
    calculateTimes(m);
    CalculationProgress progress;
    const SeismogramTraces whole(m, makePulse(), settingsFor(m, 0.001, 1, everyArrival), &progress);
    EXPECT_TRUE(whole.built());
    EXPECT_EQ(progress.done, 50);
    progress.stop = true;
    const SeismogramTraces stopped(m, makePulse(), settingsFor(m, 0.001, 1, everyArrival), &progress);
    EXPECT_FALSE(stopped.built());
}

TEST(TracesInView, OnlyTheTracesThatReachTheRowsDrawn)
{
    EarthModel m = layeredModel({{10, 500, 0}, {0, 2000, 0}}, 20);
    calculateTimes(m);
    const SeismogramTraces traces(m, makePulse(), settingsFor(m, 0.001, 1, everyArrival));
    // 20 traces on 400 rows, 20 rows apart: none is thinned.
    const CanvasState c = plotOf(traces, 400);
    EXPECT_FALSE(tracesOutnumberRows(traces, c));
    std::vector<std::size_t> all(20);
    for (std::size_t g = 1; g <= 20; ++g)
        all[g - 1] = g;
    EXPECT_EQ(tracesInView(traces, c, -1e9, 1e9, 0), all);
    // Rows 200 to 260: the traces there and those whose pulses or margin
    // reach into them.
    const std::vector<std::size_t> some = tracesInView(traces, c, 200, 260, 12);
    ASSERT_FALSE(some.empty());
    for (std::size_t g = 1; g <= 20; ++g) {
        const double row = Int32(c.YSreal(traces.baseline(g)));
        const double reach = traces.reach(g) * c.scale_y + 12;
        const bool reaches = row + reach >= 200 && row - reach <= 260;
        EXPECT_EQ(std::count(some.begin(), some.end(), g), reaches ? 1 : 0) << g;
    }
    // A canvas without a usable scale shows none.
    CanvasState flat = c;
    flat.scale_y = 0;
    EXPECT_TRUE(tracesInView(traces, flat, -1e9, 1e9, 0).empty());
}

TEST(TracesInView, ThinnedToOneTraceARowAndNoArrivalLeavesTheView)
{
    // 3,000 geophones on 290 rows: the last trace of each row is drawn, and
    // the first trace.
    // Every arrival of a trace left out lies (within a pixel) between the
    // same arrival on the drawn traces around it, so each arrival's curve
    // runs on without a gap.
    EarthModel m = layeredModel({{10, 500, 0}, {10, 1000, 0}, {10, 1500, 0}, {0, 2500, 0}}, 3000, 10, 1);
    calculateTimes(m);
    const SeismogramTraces traces(m, makePulse(), settingsFor(m, 0.001, 1, everyArrival));
    const CanvasState c = plotOf(traces, 290);
    ASSERT_TRUE(tracesOutnumberRows(traces, c));
    const std::vector<std::size_t> drawn = tracesInView(traces, c, -1e9, 1e9, 0);
    const auto row = [&](std::size_t g) { return Int32(c.YSreal(traces.baseline(g))); };
    std::set<std::int32_t> rows;
    for (std::size_t g = 1; g <= traces.size(); ++g)
        rows.insert(row(g));
    ASSERT_EQ(drawn.size(), rows.size() + 1);
    EXPECT_EQ(drawn.front(), 1u);
    std::size_t next = 0;
    for (std::size_t g = 1; g <= traces.size(); ++g) {
        while (drawn[next] < g)
            ++next;
        // Drawn over it, in its own row.
        const std::size_t over = drawn[next];
        EXPECT_EQ(row(over), row(g)) << g;
        const std::size_t other = next > 0 ? drawn[next - 1] : over;
        const std::vector<TraceArrival> own = traces.arrivals(g), a = traces.arrivals(over), b = traces.arrivals(other);
        ASSERT_EQ(own.size(), a.size()) << g;
        ASSERT_EQ(own.size(), b.size()) << g;
        for (std::size_t k = 0; k < own.size(); ++k) {
            const double x = c.XSreal(own[k].time), xa = c.XSreal(a[k].time), xb = c.XSreal(b[k].time);
            EXPECT_GE(x, std::min(xa, xb) - 1) << g << " arrival " << k;
            EXPECT_LE(x, std::max(xa, xb) + 1) << g << " arrival " << k;
        }
    }
}

namespace {

// The pixel rows a label's text takes: its ascent above the row its
// baseline lies in and the rest of its height below, height rows in all.
std::vector<std::int64_t> textRows(double baseline, std::int32_t height)
{
    const std::int32_t ascent = height * 3 / 4;
    const auto row = static_cast<std::int64_t>(std::floor(baseline));
    std::vector<std::int64_t> rows;
    for (std::int32_t r = 0; r < height; ++r)
        rows.push_back(row - ascent + r);
    return rows;
}

bool shareRows(double a, double b, std::int32_t height)
{
    const std::vector<std::int64_t> ra = textRows(a, height), rb = textRows(b, height);
    return std::any_of(ra.begin(), ra.end(), [&](std::int64_t r) { return std::count(rb.begin(), rb.end(), r) > 0; });
}

} // namespace

// Labels a step apart (up or down the plot, in fractions of a pixel or
// whole ones, from all on one row to far apart, across row 0) checked row
// by row: no two labels kept share a row, every label left out shares one
// with a label kept, the first label stays and so does the last unless it
// shares a row with the first, and the plot scrolled by whole pixels keeps
// the same labels.  At a whole step the labels kept are every k-th from the
// first, k the steps a text height takes, with the last in place of the one
// before it when those two overlap.
TEST(LabelsStandingApart, OnlyLabelsWhoseTextRowsAreFreeAndTheEndsStay)
{
    for (const std::int32_t height : {13, 38})
        for (const double step : {0.0, 0.4, 1.0, 2.7, 3.0, 12.9, 13.0, 13.1, 29.0, 40.0, -1.0, -2.7, -13.0, -40.0})
            for (const std::size_t count : {1u, 2u, 3u, 10u, 96u, 1000u}) {
                SCOPED_TRACE(testing::Message() << count << " labels " << step << " apart, " << height << " tall");
                // Baselines as the canvas places them, half an ascent below
                // the trace's row; a quarter pixel off whole rows, so that
                // adding whole pixels cannot round them into the next row.
                std::vector<double> baselines;
                for (std::size_t i = 0; i < count; ++i)
                    baselines.push_back(100.25 + double(i) * step + (height * 3 / 4) / 2.0);
                const std::vector<std::size_t> kept = labelsStandingApart(baselines, height);
                ASSERT_FALSE(kept.empty());
                EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
                EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end());
                std::map<std::int64_t, int> taken;
                for (const std::size_t k : kept)
                    for (const std::int64_t r : textRows(baselines.at(k), height))
                        ++taken[r];
                for (const auto& [r, labels] : taken)
                    ASSERT_EQ(labels, 1) << "row " << r;
                for (std::size_t i = 0; i < count; ++i)
                    if (std::count(kept.begin(), kept.end(), i) == 0) {
                        const std::vector<std::int64_t> rows = textRows(baselines[i], height);
                        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](std::int64_t r) { return taken.count(r) > 0; }))
                            << "label " << i << " left out, though it stands apart";
                    }
                EXPECT_EQ(kept.front(), 0u);
                const std::size_t last = count - 1;
                const bool lastStays = count == 1 || !shareRows(baselines.front(), baselines.back(), height);
                EXPECT_EQ(kept.back() == last, lastStays);
                for (const double shift : {-100000.0, -101.0, 7.0}) {
                    std::vector<double> scrolled = baselines;
                    for (double& b : scrolled)
                        b += shift;
                    EXPECT_EQ(labelsStandingApart(scrolled, height), kept) << "scrolled by " << shift;
                }

                const double whole = std::abs(step);
                if (whole >= 1 && whole == std::floor(whole)) {
                    const std::size_t k = static_cast<std::size_t>(std::ceil(height / whole));
                    std::vector<std::size_t> expected;
                    for (std::size_t i = 0; i <= last; i += k)
                        expected.push_back(i);
                    if (expected.back() != last) {
                        if (double(last - expected.back()) * whole < height && expected.back() != 0)
                            expected.pop_back();
                        if (double(last - expected.back()) * whole >= height)
                            expected.push_back(last);
                    }
                    EXPECT_EQ(kept, expected);
                }
            }
}

TEST(LabelsStandingApart, NoLabelsAFlatTextAndFarRows)
{
    EXPECT_TRUE(labelsStandingApart({}, 13).empty());
    // No height: every label stands apart, even on one row.
    EXPECT_EQ(labelsStandingApart({5, 5, 5}, 0), (std::vector<std::size_t>{0, 1, 2}));
    // Rows of a far zoom, beyond what 32 bits hold, are far apart.
    EXPECT_EQ(labelsStandingApart({-3e9, 3e9, 3e9 + 1}, 13), (std::vector<std::size_t>{0, 2}));
    // Within a row, whatever the fraction: 0.99 and -0.01 lie a row apart.
    EXPECT_EQ(labelsStandingApart({0.99, -0.01}, 2), (std::vector<std::size_t>{0}));
    EXPECT_EQ(labelsStandingApart({0.99, -0.01}, 1), (std::vector<std::size_t>{0, 1}));
}
