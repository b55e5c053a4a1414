#include "core/numbers.h"
#include "core/picktable.h"
#include "pickfixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes a time in seconds into a pick cell in the table's time unit.
void pick(PickTable& t, int g, int column, double seconds, double timeUnit)
{
    t.setCell(t.rowOfGeophone(g), column, Str(seconds / timeUnit));
}

double hyperbola(double x)
{
    return std::sqrt(x * x / (2000.0 * 2000.0) + 0.01);
}

struct ReferenceFit {
    long double slope, intercept, correlation;
};

// The least-squares line of t^2 on x^2 over the cells of one column, from
// sums about the means in extended precision.
ReferenceFit referenceFit(const PickTable& t, int column, const EarthModel& m)
{
    std::vector<std::pair<long double, long double>> points;
    for (int r = 0; r < t.rowCount(); ++r)
        if (const std::optional<double> time = t.value(r, column)) {
            const long double x = m.phones[t.geophoneOfRow(r)].x;
            points.emplace_back(x * x, static_cast<long double>(*time) * *time);
        }
    long double meanX = 0, meanT = 0;
    for (const auto& [X, T] : points) {
        meanX += X;
        meanT += T;
    }
    meanX /= points.size();
    meanT /= points.size();
    long double xx = 0, tt = 0, xt = 0;
    for (const auto& [X, T] : points) {
        xx += (X - meanX) * (X - meanX);
        tt += (T - meanT) * (T - meanT);
        xt += (X - meanX) * (T - meanT);
    }
    return {xt / xx, meanT - xt / xx * meanX, xt / std::sqrt(xx * tt)};
}

double referenceCorrelation(const PickTable& t, int column, const EarthModel& m)
{
    return static_cast<double>(referenceFit(t, column, m).correlation);
}

} // namespace

TEST(ReflectionFit, PicksOnAHyperbolaGiveTheLayer)
{
    for (double timeUnit : {0.001, 1.0})
        for (double distanceUnit : {1.0, 1000.0}) {
            const EarthModel m = pickModel(6, 1);
            const PickTableView v{.reflections = true, .distanceUnit = distanceUnit, .timeUnit = timeUnit};
            PickTable t;
            t.updateWavesShown(m, v);
            for (int g : {1, 3, 4, 6})
                pick(t, g, 2, hyperbola(m.phones[g].x), timeUnit);
            t.sortRows(2, false); // the fit finds each row's geophone by column 0
            const dixLayer d = t.invertReflection(2, m, timeUnit);
            EXPECT_EQ(d.numPoints, 4);
            EXPECT_EQ(d.comment, "");
            EXPECT_NEAR(d.RMSvelocity, 2000, 1e-6);
            EXPECT_NEAR(d.RMStwoWayTime, 0.1, 1e-9);
            EXPECT_NEAR(d.RMSthickness, 100, 1e-6);
            EXPECT_NEAR(d.corrCoeff, 1, 1e-9);
            EXPECT_NEAR(d.slope, 1 / 4e6, 1e-15);
            EXPECT_NEAR(d.intercept, 0.01, 1e-12);
        }
}

TEST(ReflectionFit, UncertaintiesPlayNoPart)
{
    const EarthModel m = pickModel(5, 1);
    PickTable t;
    t.updateWavesShown(m, PickTableView{.useErrorBars = true, .reflections = true});
    for (int g = 1; g <= 5; ++g)
        pick(t, g, 2, hyperbola(m.phones[g].x) + 0.001 * (g % 2), 0.001);
    const dixLayer before = t.invertReflection(2, m, 0.001);
    for (int g = 1; g <= 5; ++g)
        t.setCell(g - 1, 3, IntStr(g * 7));
    const dixLayer after = t.invertReflection(2, m, 0.001);
    EXPECT_EQ(before.slope, after.slope);
    EXPECT_EQ(before.intercept, after.intercept);
    EXPECT_EQ(before.corrCoeff, after.corrCoeff);
    EXPECT_EQ(before.numPoints, 5);
}

TEST(ReflectionFit, Failures)
{
    const EarthModel m = pickModel(5, 2);
    PickTable t;
    t.updateWavesShown(m, PickTableView{.reflections = true});

    // Falling picks: imaginary velocity.
    for (int g = 1; g <= 3; ++g)
        pick(t, g, 2, 0.3 - 0.01 * g, 0.001);
    dixLayer d = t.invertReflection(2, m, 0.001);
    EXPECT_EQ(d.comment, "Imaginary RMS velocity ");
    EXPECT_EQ(d.numPoints, 0);
    EXPECT_EQ(d.RMSvelocity, -1);
    EXPECT_EQ(d.RMSthickness, 0);
    EXPECT_LT(d.slope, 0);
    EXPECT_NE(d.intercept, 0);
    EXPECT_LT(d.corrCoeff, 0);

    // Steep picks whose line crosses x^2 = 0 below t^2 = 0.
    for (int g = 1; g <= 3; ++g)
        pick(t, g, 4, std::sqrt(m.phones[g].x * m.phones[g].x / 1e4 - 0.005), 0.001);
    d = t.invertReflection(4, m, 0.001);
    EXPECT_EQ(d.comment, "Imaginary thickness ");
    EXPECT_EQ(d.numPoints, 0);
    EXPECT_EQ(d.RMSthickness, -1);
    EXPECT_EQ(d.RMSvelocity, 0);
    EXPECT_NEAR(d.intercept, -0.005, 1e-9);
}

TEST(ReflectionFit, CalculatedTimesStandInOnlyForAnEmptyReflectionColumn)
{
    const EarthModel m = pickModel(5, 1);
    PickTable t;
    t.updateWavesShown(m, PickTableView{.useErrorBars = true, .reflections = true});

    // No pick at all: the model-time column (after the uncertainty) is fitted.
    dixLayer d = t.invertReflection(2, m, 0.001);
    EXPECT_EQ(d.numPoints, 5);
    EXPECT_NEAR(d.RMSvelocity, 2000, 150); // model cells carry three digits

    // One pick: too few, the model times are not used.
    t.setCell(0, 2, "100");
    d = t.invertReflection(2, m, 0.001);
    EXPECT_EQ(d.numPoints, -1);
    EXPECT_EQ(d.comment, "Insufficient data points to fit ");
    EXPECT_EQ(d.slope, 0);

    // A column past the table, or whose neighbour lies past it.
    EXPECT_EQ(t.invertReflection(9, m, 0.001).numPoints, -1);
    EXPECT_EQ(t.invertReflection(-1, m, 0.001).numPoints, -1);

    // Reflections hidden: the column after the picks is an airwave or a
    // direct wave, never a stand-in for a reflection.
    PickTable other;
    other.updateWavesShown(m, PickTableView{.airwave = true});
    EXPECT_EQ(other.heading(3), "Airwave");
    d = other.invertReflection(2, m, 0.001);
    EXPECT_EQ(d.numPoints, -1);
    EXPECT_EQ(d.comment, "Insufficient data points to fit ");
}

TEST(ReflectionFit, RowsWithoutAGeophoneAreSkipped)
{
    EarthModel m = pickModel(4, 1);
    PickTable t;
    t.updateWavesShown(m, PickTableView{.reflections = true});
    for (int g = 1; g <= 4; ++g)
        pick(t, g, 2, hyperbola(m.phones[g].x), 0.001);
    // The model lost two geophones since the table was built.
    m.phones.resize(3);
    const dixLayer d = t.invertReflection(2, m, 0.001);
    EXPECT_EQ(d.numPoints, 2);
    EXPECT_NEAR(d.RMSvelocity, 2000, 1e-6);
}

TEST(ReflectionFit, ExactTimesOfADeepReflectorOnAShortSpreadCorrelateAtMostOne)
{
    // 276 m at 1062 m/s seen by 24 geophones 0.7 m apart: the squared times
    // differ only in their fourth digit, which sums of raw squares cancel.
    for (double offset : {0.0, 0.5, 2.0})
        for (double timeUnit : {0.001, 1.0}) {
            const EarthModel m = pickModel(24, 1, offset, 0.7);
            PickTable t;
            t.updateWavesShown(m, PickTableView{.reflections = true, .timeUnit = timeUnit});
            for (int g = 1; g <= 24; ++g) {
                const double x = m.phones[g].x;
                pick(t, g, 2, std::sqrt(x * x / (1062.0 * 1062.0) + std::pow(2 * 276 / 1062.0, 2)), timeUnit);
            }
            const dixLayer d = t.invertReflection(2, m, timeUnit);
            EXPECT_LE(std::abs(d.corrCoeff), 1.0) << offset << " " << timeUnit;
            EXPECT_NEAR(d.corrCoeff, 1, 1e-12) << offset << " " << timeUnit;
            EXPECT_NEAR(d.RMSvelocity, 1062, 1e-6);
            EXPECT_NEAR(d.RMSthickness, 276, 1e-6);
        }

    // Two picks lie on a line whatever they are.
    const EarthModel m = pickModel(2, 1, 3, 4);
    PickTable t;
    t.updateWavesShown(m, PickTableView{.reflections = true});
    for (int g = 1; g <= 2; ++g)
        pick(t, g, 2, hyperbola(m.phones[g].x), 0.001);
    EXPECT_NEAR(t.invertReflection(2, m, 0.001).corrCoeff, 1, 1e-15);

    // Picks that all share one time correlate with nothing: no number, never
    // one that rounding made up.
    for (int geophones : {3, 5, 7, 24}) {
        const EarthModel flat = pickModel(geophones, 1, 10, 7.3);
        PickTable same;
        same.updateWavesShown(flat, PickTableView{.reflections = true});
        for (int g = 1; g <= geophones; ++g)
            same.setCell(same.rowOfGeophone(g), 2, "12.3");
        EXPECT_TRUE(std::isnan(same.invertReflection(2, flat, 0.001).corrCoeff)) << geophones;
    }
}

TEST(ReflectionFit, CorrelationOfOrdinaryPicks)
{
    struct Case {
        const char* name;
        int geophones;
        double offset, spacing;
        std::function<double(double x, int g)> time;   // seconds
    };
    const std::vector<Case> cases = {
        {"a hyperbola with noise", 12, 10, 10, [](double x, int g) { return hyperbola(x) + 0.002 * (g % 3 - 1); }},
        {"scattered picks", 8, 5, 5, [](double x, int g) { return hyperbola(x) + 0.02 * ((g * 7) % 5); }},
        {"falling picks", 6, 10, 10, [](double, int g) { return 0.3 - 0.011 * g + 0.003 * (g % 2); }},
        {"a long spread", 48, 50, 25, [](double x, int g) { return std::sqrt(x * x / 9e6 + 0.36) + 1e-4 * (g % 4); }},
        {"a shot off to one side", 10, -200, 10, [](double x, int g) { return hyperbola(x) + 0.001 * (g % 2); }},
    };
    for (const Case& c : cases)
        for (double timeUnit : {0.001, 1.0}) {
            const EarthModel m = pickModel(c.geophones, 1, c.offset, c.spacing);
            PickTable t;
            t.updateWavesShown(m, PickTableView{.reflections = true, .timeUnit = timeUnit});
            for (int g = 1; g <= c.geophones; ++g)
                pick(t, g, 2, c.time(m.phones[g].x, g), timeUnit);
            const dixLayer d = t.invertReflection(2, m, timeUnit);
            const double r = referenceCorrelation(t, 2, m);
            EXPECT_NEAR(d.corrCoeff, r, 1e-13) << c.name << " " << timeUnit;
            EXPECT_LE(std::abs(d.corrCoeff), 1.0) << c.name;
        }
}

TEST(ReflectionFit, ExactTimesGiveTheLayerWhereRawSumsCancel)
{
    // Times exact on t^2 = x^2 / v^2 + t0^2, written as the table writes
    // them.  Squared distances and times that are large beside their spread
    // (geophones close together, a distant shot) cancel in sums of raw
    // squares; about the means they keep the digits the picks carry.
    struct Case {
        const char* name;
        int geophones;
        double offset, spacing, v, t0;
    };
    const std::vector<Case> cases = {
        {"an ordinary spread", 24, 10, 10, 2000, 0.1},
        {"a deep reflector on a short spread", 24, 0, 0.7, 1062, 0.52},
        {"a long spread over a fast deep layer", 48, 50, 25, 6000, 2.0},
        {"two geophones 0.01 m apart 4871.8 m out", 2, 4871.8, 0.01, 2000, 0.1},
        {"two geophones 1 m apart 135.5 km from the shot", 2, 135.5e3, 1, 2000, 0.1},
        {"twelve geophones 0.5 m apart 220.5 km from the shot", 12, 220.5e3, 0.5, 2000, 0.1},
        {"twelve geophones 3.7 m apart 600 km from the shot", 12, 600e3, 3.7, 2000, 0.1},
    };
    for (const Case& c : cases)
        for (double timeUnit : {0.001, 1.0}) {
            const EarthModel m = pickModel(c.geophones, 1, c.offset, c.spacing);
            PickTable t;
            t.updateWavesShown(m, PickTableView{.reflections = true, .timeUnit = timeUnit});
            for (int g = 1; g <= c.geophones; ++g) {
                const double x = m.phones[g].x;
                pick(t, g, 2, std::sqrt(x * x / (c.v * c.v) + c.t0 * c.t0), timeUnit);
            }
            const dixLayer d = t.invertReflection(2, m, timeUnit);
            const ReferenceFit ref = referenceFit(t, 2, m);
            const std::string what = std::string(c.name) + (timeUnit == 1 ? " (s)" : " (ms)");
            EXPECT_EQ(d.comment, "") << what;
            EXPECT_EQ(d.numPoints, c.geophones) << what;

            // A squared time off by e moves the slope by up to 2 e over the
            // spread of squared offsets, and the intercept by 2 e and that
            // slope times the largest squared offset.
            const double xFar = m.phones[c.geophones].x, xNear = m.phones[1].x;
            const double spread = xFar * xFar - xNear * xNear;
            const double largestT = xFar * xFar / (c.v * c.v) + c.t0 * c.t0;
            const auto slopeOff = [&](double e) { return 2 * e / spread; };
            const auto interceptOff = [&](double e) { return 2 * e * (1 + xFar * xFar / spread); };
            // Against the fit of the picks as written: what doubles about
            // the means keep, a few eps of the largest squared time.
            const double eps = 8 * std::numeric_limits<double>::epsilon() * largestT;
            EXPECT_NEAR(d.slope, static_cast<double>(ref.slope), slopeOff(eps)) << what;
            EXPECT_NEAR(d.intercept, static_cast<double>(ref.intercept), interceptOff(eps)) << what;
            // Against the layer: what picks written to 15 digits keep.
            const double written = 1e-14 * largestT;
            EXPECT_NEAR(d.slope, 1 / (c.v * c.v), slopeOff(written)) << what;
            EXPECT_NEAR(d.intercept, c.t0 * c.t0, interceptOff(written)) << what;
            EXPECT_NEAR(d.RMSthickness, c.v * c.t0 / 2,
                        c.v * c.t0 / 2 * (slopeOff(written) * c.v * c.v + interceptOff(written) / (c.t0 * c.t0)))
                << what;
        }
}
