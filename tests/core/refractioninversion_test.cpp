// The refraction inversion of line pairs: lines drawn from a model's own
// head waves give that model back, and lines no layered earth can give are
// refused before anything is built.

#include "core/refractioninversion.h"
#include "modelsamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace {

// Layers from the top as (thickness, velocity, dip) over a spread of 24
// geophones 5 m apart, 10 m beyond each end: the shots are 135 m apart.
EarthModel dippingModel(const std::vector<std::tuple<double, double, double>>& fromTop)
{
    EarthModel m = layeredModel(fromTop, 24, 10, 5);
    calculateTimes(m);
    return m;
}

// The two lines of each layer in display units (metres per distance unit du,
// seconds per time unit tu): the direct wave through time 0 at each shot,
// then for each refractor a forward line through its forward intercept at
// the forward shot and a reverse line through its reverse intercept at the
// reverse shot.
std::vector<TravelTimeLine> linesOf(const EarthModel& m, double du, double tu)
{
    const double L = shotDistance(m);
    const double X = L / du;
    std::vector<TravelTimeLine> lines(1);
    const double v1 = m.layers[1].velocity;
    lines.push_back({0, 0, X, L / v1 / tu});
    lines.push_back({0, L / v1 / tu, X, 0});
    for (int i = 2; i <= m.halfSpace(); ++i) {
        const layer& r = m.layers[i];
        lines.push_back({0, r.forwardIntercept / tu, X, (r.forwardIntercept + L / r.forwardSpeed) / tu});
        lines.push_back({X, r.reverseIntercept / tu, 0, (r.reverseIntercept + L / r.reverseSpeed) / tu});
    }
    return lines;
}

void expectModelBack(const EarthModel& m)
{
    for (const double du : {1.0, 1000.0}) {
        for (const double tu : {0.001, 1.0}) {
            const LineInversion r = invertLines(linesOf(m, du, tu), shotDistance(m), du, tu);
            ASSERT_EQ(r.outcome, LineInversion::Outcome::Inverted) << r.message;
            const int n = m.halfSpace();
            ASSERT_EQ(r.layers.size(), static_cast<std::size_t>(n) + 1);
            for (int k = 1; k <= n; ++k) {
                const layer& want = m.layers[k];
                const layer& got = r.layers[k];
                const auto where = ::testing::Message() << "layer " << k << " du " << du << " tu " << tu;
                EXPECT_NEAR(got.velocity, want.velocity, 1e-6 * want.velocity) << where;
                EXPECT_NEAR(got.dip, want.dip, 1e-6 * std::max(1.0, std::abs(want.dip))) << where;
                if (k < n)
                    EXPECT_NEAR(got.thickness, want.thickness, 1e-6 * want.thickness) << where;
                else
                    EXPECT_EQ(got.thickness, halfSpaceThickness) << where;
                EXPECT_EQ(got.forwardIntercept, 0) << where;
                EXPECT_EQ(got.forwardSpeed, 0) << where;
            }
        }
    }
}

} // namespace

TEST(InvertLines, GivesBackTwoAndThreeLayerDippingModels)
{
    expectModelBack(dippingModel({{10, 500, 2}, {0, 2000, 0}}));
    expectModelBack(dippingModel({{10, 500, -3}, {0, 2000, 0}}));
    expectModelBack(dippingModel({{8, 600, 1}, {15, 1500, -2}, {0, 4000, 0}}));
    expectModelBack(dippingModel({{12, 800, -1.5}, {20, 1800, 2.5}, {0, 5200, 0}}));
}

TEST(InvertLines, ForwardFlatterThanReverseIsAPositiveDip)
{
    const EarthModel m = dippingModel({{10, 500, 4}, {0, 2000, 0}});
    const std::vector<TravelTimeLine> lines = linesOf(m, 1, 0.001);
    EXPECT_LT(lines[3].trueSlope(), -lines[4].trueSlope());
    const LineInversion r = invertLines(lines, shotDistance(m), 1, 0.001);
    ASSERT_EQ(r.outcome, LineInversion::Outcome::Inverted);
    EXPECT_GT(r.layers[1].dip, 0);
}

TEST(InvertLines, TooFewLinesAndAnOddLine)
{
    EXPECT_EQ(invertLines({}, 100, 1, 0.001).outcome, LineInversion::Outcome::NoPairs);
    EXPECT_EQ(invertLines(std::vector<TravelTimeLine>(1), 100, 1, 0.001).outcome, LineInversion::Outcome::NoPairs);
    EXPECT_EQ(invertLines({{}, {0, 0, 100, 200}}, 100, 1, 0.001).outcome, LineInversion::Outcome::NoPairs);
    EXPECT_TRUE(invertLines({}, 100, 1, 0.001).message.empty());

    // The direct-wave pair alone makes a half-space at the mean speed; a
    // third, unpaired line is not read.
    std::vector<TravelTimeLine> lines{{}, {0, 0, 100, 200}, {0, 200, 100, 0}, {0, 5, 7, 5}};
    const LineInversion r = invertLines(lines, 100, 1, 0.001);
    ASSERT_EQ(r.outcome, LineInversion::Outcome::Inverted);
    ASSERT_EQ(r.layers.size(), 2u);
    EXPECT_DOUBLE_EQ(r.layers[1].velocity, 500);
    EXPECT_EQ(r.layers[1].thickness, halfSpaceThickness);
    EXPECT_EQ(r.layers[1].dip, 0);
}

TEST(InvertLines, OrderTestRefusesFasterLayersAbove)
{
    const EarthModel m = dippingModel({{8, 600, 1}, {15, 1500, -2}, {0, 4000, 0}});
    const double L = shotDistance(m);

    // The forward line of pair 3 steeper than that of pair 2.
    std::vector<TravelTimeLine> lines = linesOf(m, 1, 0.001);
    lines[5].t2 = lines[5].t1 + (lines[3].t2 - lines[3].t1) * 1.01;
    LineInversion r = invertLines(lines, L, 1, 0.001);
    EXPECT_EQ(r.outcome, LineInversion::Outcome::Refused);
    EXPECT_EQ(r.message, velocitiesDecreaseMessage);
    EXPECT_TRUE(r.layers.empty());

    // The reverse line of pair 2 falling more steeply than the direct one.
    lines = linesOf(m, 1, 0.001);
    lines[4].t2 = lines[4].t1 + (lines[2].t2 - lines[2].t1) * 1.01;
    EXPECT_EQ(invertLines(lines, L, 1, 0.001).message, velocitiesDecreaseMessage);

    // Equal forward slopes of neighbouring pairs pass the order test.  The
    // times are put on a grid that keeps the arithmetic exact, so that the
    // slopes are equal to the last bit.
    lines = linesOf(m, 1, 0.001);
    const auto onGrid = [](double t) { return std::ldexp(std::round(std::ldexp(t, 20)), -20); };
    for (std::size_t i : {3u, 5u}) {
        lines[i].t1 = onGrid(lines[i].t1);
        lines[i].t2 = onGrid(lines[i].t2);
    }
    lines[5].t2 = lines[5].t1 + (lines[3].t2 - lines[3].t1);
    ASSERT_EQ(lines[5].trueSlope(), lines[3].trueSlope());
    EXPECT_NE(invertLines(lines, L, 1, 0.001).message, velocitiesDecreaseMessage);
}

TEST(InvertLines, ReciprocityWithinFifteenPercent)
{
    // Forward: 20 time units from shot to shot; back: exactly 15 % more passes.
    const std::vector<TravelTimeLine> exact{{}, {0, 0, 20, 20}, {0, 23, 20, 0}};
    EXPECT_EQ(invertLines(exact, 20, 1, 1).outcome, LineInversion::Outcome::Inverted);
    const std::vector<TravelTimeLine> above{{}, {0, 0, 20, 20}, {0, 23.0001, 20, 0}};
    const LineInversion r = invertLines(above, 20, 1, 1);
    EXPECT_EQ(r.outcome, LineInversion::Outcome::Refused);
    EXPECT_EQ(r.message, reciprocityMessage);

    // Only the deepest pair counts, read at the reverse shot in display units.
    const EarthModel m = dippingModel({{10, 500, 2}, {0, 2000, 0}});
    std::vector<TravelTimeLine> lines = linesOf(m, 1000, 1);
    lines[2].t1 *= 1.5;   // the direct wave's reverse time, far off
    EXPECT_NE(invertLines(lines, shotDistance(m), 1000, 1).message, reciprocityMessage);
    lines[4].t2 *= 1.2;
    EXPECT_EQ(invertLines(lines, shotDistance(m), 1000, 1).message, reciprocityMessage);
}

TEST(InvertLines, LinesWithoutARealRayAreRefused)
{
    const EarthModel m = dippingModel({{10, 500, 0}, {0, 2000, 0}});
    const double L = shotDistance(m);

    // A forward head wave slower than the top layer's mean speed (arcsine
    // beyond 1), though faster than the forward direct wave.
    const double T12 = 10 + L / 450 * 1000;
    std::vector<TravelTimeLine> lines{{}, {0, 0, L, L / 400 * 1000}, {0, L / 600 * 1000, L, 0},
                                      {0, 10, L, T12}, {L, T12 - L / 700 * 1000, 0, T12}};
    LineInversion r = invertLines(lines, L, 1, 0.001);
    EXPECT_EQ(r.outcome, LineInversion::Outcome::Refused);
    EXPECT_EQ(r.message, noRealRayMessage);

    // Direct-wave lines that neither rise nor fall: a division by zero.
    EXPECT_EQ(invertLines({{}, {0, 5, L, 5}, {0, 5, L, 5}}, L, 1, 0.001).message, noRealRayMessage);
    // Direct waves so nearly flat that the top layer's speed is beyond what a
    // model file holds.
    EXPECT_EQ(invertLines({{}, {0, 0, L, 1e-12}, {0, 1e-12, L, 0}}, L, 1, 0.001).message, noRealRayMessage);
    // A line with both ends at one distance.
    lines = linesOf(m, 1, 0.001);
    lines[3].x2 = lines[3].x1;
    EXPECT_EQ(invertLines(lines, L, 1, 0.001).outcome, LineInversion::Outcome::Refused);

    // A head wave that arrives at the shot before time 0: a negative thickness.
    lines = linesOf(m, 1, 0.001);
    lines[3].t1 -= 100;
    lines[3].t2 -= 100;
    lines[4].t1 -= 100;
    lines[4].t2 -= 100;
    EXPECT_EQ(invertLines(lines, L, 1, 0.001).message, noRealRayMessage);
}
