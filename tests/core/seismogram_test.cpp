// The synthetic seismograms: the pulse, pulses laid onto a trace, whole
// traces of a model, the time range that shows every arrival and the title.

#include "core/seismogram.h"
#include "modelsamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// 10 m at 500 m/s over 2000 m/s; the default spread of 10 geophones, 10 m
// apart, 10 m from the shot; times computed.
EarthModel twoLayers(double lowerVelocity = 2000)
{
    EarthModel m = layeredModel({{10, 500, 0}, {0, lowerVelocity, 0}});
    calculateTimes(m);
    return m;
}

EarthModel halfSpaceOnly()
{
    EarthModel m = layeredModel({{0, 500, 0}});
    calculateTimes(m);
    return m;
}

constexpr ArrivalsShown allFive{true, true, true, true, true};

} // namespace

TEST(Pulse, IsTheInvertedRickerWaveletOf21Samples)
{
    const std::vector<double> pulse = makePulse();
    ASSERT_EQ(pulse.size(), 22u);
    const std::vector<std::pair<int, double>> samples{{11, -1.0},     {10, -0.7754}, {9, -0.2614}, {8, 0.2142},
                                                      {7, 0.4337},    {1, 0.00503},  {4, 0.1357}};
    for (const auto& [i, value] : samples) {
        EXPECT_NEAR(pulse[i], value, 5e-5) << "sample " << i;
        EXPECT_DOUBLE_EQ(pulse[22 - i], pulse[i]) << "mirror of sample " << i;
    }
    for (int i = 1; i <= 21; ++i)
        EXPECT_EQ(pulse[i] < 0, i >= 9 && i <= 13) << "sample " << i;
}

TEST(Pulse, LengthThatIsNoPositiveNumberGivesTheDefault)
{
    const std::vector<std::pair<double, double>> cases{{0.02, 0.02},
                                                       {0.0001, 0.0001},
                                                       {0.0, 0.015},
                                                       {-0.01, 0.015},
                                                       {std::nan(""), 0.015},
                                                       {std::numeric_limits<double>::infinity(), 0.015}};
    for (const auto& [setting, used] : cases)
        EXPECT_EQ(tracePulseLength(setting), used) << setting;
    TraceSettings s;
    s.timeUnit = 0.001;
    s.pulseLength = 0;
    EXPECT_DOUBLE_EQ(traceSampleInterval(makePulse(), s), 0.75);
    s.pulseLength = 0.03;
    s.timeUnit = 1;
    EXPECT_DOUBLE_EQ(traceSampleInterval(makePulse(), s), 0.0015);
}

TEST(LayPulses, OverlappingPulseIsSummedOntoTheSamplesAfterItsTimeAndTheRestAppended)
{
    // Arrivals at 10 and 12.2, samples 0.75 apart: the second pulse's first
    // 19 samples land on 12.25 to 25.75, its last two at 26.45 and 27.2.
    const std::vector<double> pulse = makePulse();
    const TracePoints t = layPulses(pulse, {{12.2, 0.5}, {10, 1.0}}, 100, 0.75, 2.0);
    ASSERT_EQ(t.X.size(), 27u);
    ASSERT_EQ(t.Y.size(), 27u);
    EXPECT_EQ(t.X[1], 0);
    EXPECT_EQ(t.Y[1], 100);
    for (int p = 1; p <= 21; ++p)
        EXPECT_DOUBLE_EQ(t.X[1 + p], 10 + (p - 1) * 0.75) << p;
    EXPECT_DOUBLE_EQ(t.X[23], 25.75);
    // Samples 2 and 3 (10 and 10.75) and the one at 11.5 hold the first pulse alone.
    for (int k = 2; k <= 4; ++k)
        EXPECT_DOUBLE_EQ(t.Y[k], 100 - pulse[k - 1] * 2.0) << k;
    for (int k = 5; k <= 22; ++k)
        EXPECT_DOUBLE_EQ(t.Y[k], 100 - pulse[k - 1] * 2.0 - pulse[k - 4] * 1.0) << k;
    EXPECT_DOUBLE_EQ(t.Y[23], 100 - pulse[19] * 1.0);
    EXPECT_NEAR(t.X[24], 26.45, 1e-12);
    EXPECT_NEAR(t.X[25], 27.2, 1e-12);
    EXPECT_DOUBLE_EQ(t.Y[24], 100 - pulse[20] * 1.0);
    EXPECT_DOUBLE_EQ(t.Y[25], 100 - pulse[21] * 1.0);
    EXPECT_NEAR(t.X[26], 27.95, 1e-12);
    EXPECT_EQ(t.Y[26], 100);
}

TEST(LayPulses, SpecialTimes)
{
    const std::vector<double> pulse = makePulse();
    // No arrival: the two baseline samples.
    TracePoints t = layPulses(pulse, {}, 7, 0.5, 1);
    EXPECT_EQ(t.X, (std::vector<double>{0, 0, 0.5}));
    EXPECT_EQ(t.Y, (std::vector<double>{0, 7, 7}));

    // Two arrivals at one time: the second lands one interval later, on
    // the first pulse's samples 2 to 21 and its baseline sample.
    t = layPulses(pulse, {{5, 1}, {5, 0.5}}, 0, 1, 1);
    ASSERT_EQ(t.X.size(), 25u);
    EXPECT_EQ(t.X[2], 5);
    EXPECT_EQ(t.Y[2], -pulse[1]);
    for (int p = 1; p <= 21; ++p)
        EXPECT_DOUBLE_EQ(t.Y[2 + p], (p < 21 ? -pulse[p + 1] : 0.0) - 0.5 * pulse[p]) << p;
    EXPECT_EQ(t.X[24], 27);

    // An arrival at time 0 starts right after the starting sample, also at 0.
    t = layPulses(pulse, {{0, 1}}, 3, 1, 1);
    EXPECT_EQ(t.X[1], 0);
    EXPECT_EQ(t.X[2], 0);
    EXPECT_EQ(t.Y[1], 3);
    EXPECT_EQ(t.Y[2], 3 - pulse[1]);

    // Arrivals before time 0 (a negative shot offset): the trace starts at
    // the earliest of them and keeps every sample of every pulse.
    t = layPulses(pulse, {{-3, 1}, {-20, 1}}, 0, 1, 1);
    EXPECT_EQ(t.X[1], -20);
    EXPECT_EQ(t.X[2], -20);
    for (int p = 1; p <= 21; ++p)
        EXPECT_EQ(t.Y[1 + p], -pulse[p] + (p >= 19 ? -pulse[p - 18] : 0.0)) << p;
    EXPECT_EQ(t.X.size(), 1u + 1 + 21 + 1 + 17 + 1);
    EXPECT_EQ(t.X.back(), -3 + 21);
}

TEST(LayPulses, SamplesGrowWithTheArrivalsNeverWithTheirTimes)
{
    // Far arrivals and a tiny interval: 22 samples per arrival and two more.
    const std::vector<double> pulse = makePulse();
    std::vector<TraceArrival> far;
    for (int i = 0; i < 50; ++i)
        far.push_back({1e12 * (i + 1), 1});
    const TracePoints t = layPulses(pulse, far, 0, 1e-9, 1);
    EXPECT_EQ(t.X.size(), 1u + 2 + 22 * 50);
}

TEST(Traces, OneWholeGeophoneTraceOfTheTwoLayerModel)
{
    // Geophone 3 at 30 m with the direct wave (60 ms, amplitude 0.25) and
    // the reflection (sqrt(30² + 20²) / 500 s, amplitude 0.6, the largest):
    // scale (99 / 10) / 0.6 = 16.5, samples 0.75 ms apart.
    const EarthModel m = twoLayers();
    TraceSettings s;
    s.shown.direct = true;
    s.shown.reflections = true;
    s.timeUnit = 0.001;
    s.distanceUnit = 1;
    s.yMin = 5.5;
    s.yMax = 104.5;
    s.pulseLength = 0.015;
    const std::vector<TracePoints> traces = buildTraces(m, makePulse(), s);
    ASSERT_EQ(traces.size(), 11u);
    const TracePoints& t = traces[3];
    const std::vector<std::tuple<int, double, double>> expected{
        {1, 0, 30},
        {2, 60, 29.9792432499},
        {3, 60.75, 29.9243294501},
        {4, 61.5, 29.7722238874},
        {5, 62.25, 29.4401835118},
        {6, 63, 28.8977939318},
        {7, 63.75, 28.3252258699},
        {8, 64.5, 28.2108299716},
        {9, 65.25, 29.1165446554},
        {10, 66, 31.0783313201},
        {11, 66.75, 33.1985981402},
        {12, 67.5, 34.125},
        {13, 68.25, 33.1985981402},
        {14, 69, 31.0783313201},
        {15, 69.75, 29.1165446554},
        {16, 70.5, 28.2108299716},
        {17, 71.25, 28.3252258699},
        {18, 72, 28.8977939318},
        {19, 72.75, 29.3903673115},
        {20, 73.5, 29.5906145677},
        {21, 74.25, 29.3776667798},
        {22, 75, 28.6356836782},
        {23, 75.75, 27.3547054362},
        {24, 75.8610255093, 25.9805420879},
        {25, 76.6110255093, 25.7059919318},
        {26, 77.3610255093, 27.879707173},
        {27, 78.1110255093, 32.5879951681},
        {28, 78.8610255093, 37.6766355366},
        {29, 79.6110255093, 39.9},
        {30, 80.3610255093, 37.6766355366},
        {31, 81.1110255093, 32.5879951681},
        {32, 81.8610255093, 27.879707173},
        {33, 82.6110255093, 25.7059919318},
        {34, 83.3610255093, 25.9805420879},
        {35, 84.1110255093, 27.3547054362},
        {36, 84.8610255093, 28.6564404283},
        {37, 85.6110255093, 29.4533373297},
        {38, 86.3610255093, 29.8183906803},
        {39, 87.1110255093, 29.9501837998},
        {40, 87.8610255093, 30},
    };
    ASSERT_EQ(t.X.size(), expected.size() + 1);
    for (const auto& [i, x, y] : expected) {
        EXPECT_NEAR(t.X[i], x, 1e-6) << "sample " << i;
        EXPECT_NEAR(t.Y[i], y, 1e-6) << "sample " << i;
    }
    // Every trace sits on its own geophone's baseline.
    for (int g = 1; g <= 10; ++g)
        EXPECT_EQ(traces[g].Y[1], 10.0 * g) << g;
}

TEST(Traces, MissingArrivalsAndZeroAmplitudes)
{
    TraceSettings s;
    s.yMin = 5.5;
    s.yMax = 104.5;

    // No head wave where the lower layer is slower: nothing is laid at the
    // no-arrival time, yet its amplitude still sets the scale.
    const EarthModel slower = twoLayers(300);
    ASSERT_EQ(slower.phones[1].firstRefractionTime, noArrivalTime);
    s.shown = {};
    s.shown.firstRefraction = true;
    EXPECT_EQ(largestCoefficient(slower, s.shown), 0.15);
    const std::vector<TracePoints> none = buildTraces(slower, makePulse(), s);
    for (std::size_t g = 1; g < none.size(); ++g)
        EXPECT_EQ(none[g].X.size(), 3u) << g;
    s.shown.direct = true;
    const std::vector<TracePoints> withDirect = buildTraces(slower, makePulse(), s);
    EXPECT_EQ(withDirect[10].X.size(), 1u + 23 + 1);
    EXPECT_LT(withDirect[10].X.back(), 300);

    // Equal velocities: every reflection amplitude is 0, the traces are flat.
    const EarthModel equal = twoLayers(500);
    s.shown = {};
    s.shown.reflections = true;
    EXPECT_EQ(largestCoefficient(equal, s.shown), 0.0);
    const std::vector<TracePoints> flat = buildTraces(equal, makePulse(), s);
    ASSERT_EQ(flat[4].X.size(), 1u + 24);
    for (std::size_t k = 1; k < flat[4].Y.size(); ++k)
        EXPECT_EQ(flat[4].Y[k], 40.0) << k;
}

TEST(TimeRange, FromTheLatestShownArrivalPlusThePulse)
{
    const EarthModel two = twoLayers();
    const EarthModel one = halfSpaceOnly();
    const EarthModel slower = twoLayers(300);
    ArrivalsShown none, refraction, air, reflections;
    refraction.firstRefraction = true;
    air.airwave = true;
    reflections.reflections = true;
    const double airLatest = 100.0 / 335;
    const double reflLatest = std::sqrt(100.0 * 100 + 20 * 20) / 500;

    struct Case {
        const EarthModel* model;
        ArrivalsShown shown;
        double timeUnit;
        double pulseLength;
        double right;
    };
    const std::vector<Case> cases{
        {&two, none, 0.001, 0.015, 215},
        {&two, none, 1, 0.015, 0.215},
        {&two, none, 1e-5, 0.015, 21500},
        {&one, refraction, 0.001, 0.015, 215},        // no refractor
        {&slower, refraction, 0.001, 0.015, 215},     // no head wave anywhere
        {&two, air, 0.001, 0.015, airLatest * 1000 + 15},
        {&two, reflections, 1, 0.015, reflLatest + 0.015},
        {&two, allFive, 0.001, 0.02, 100.0 / 500 / 0.45 * 1000 + 20},   // the ground roll is latest
        {&two, none, 0.001, -1, 215},
    };
    for (const Case& c : cases) {
        const TimeRange r = allArrivalsRange(*c.model, c.shown, c.timeUnit, c.pulseLength);
        EXPECT_EQ(r.left, 0);
        EXPECT_NEAR(r.right, c.right, 1e-9 * c.right) << "unit " << c.timeUnit;
    }
}

TEST(Title, NamesTheModelAndTheShownArrivals)
{
    const EarthModel two = twoLayers();
    EarthModel three = twoLayers();
    three.layers.insert(three.layers.begin() + 2, three.layers[1]);
    three.layers.insert(three.layers.begin() + 2, three.layers[1]);
    calculateTimes(three);
    ArrivalsShown airGround, reflections;
    airGround.airwave = airGround.groundRoll = true;
    reflections.reflections = true;
    const std::vector<std::tuple<std::string, ArrivalsShown, const EarthModel*, std::string>> cases{
        {"Model Table", allFive, &two, "Model traces for direct, air, ground roll, first refracted, 1 reflected waves"},
        {"Model Table", airGround, &two, "Model traces for air, ground roll waves"},
        {"MODEL table", airGround, &two, "Model traces for air, ground roll waves"},
        {"Line 4", reflections, &three, "Line 4 traces for 3 reflected waves"},
        {"Model Table", ArrivalsShown{}, &two, "Model traces for  waves"},
        {"Model Table", reflections, nullptr, "Model traces for 0 reflected waves"},
    };
    const EarthModel one = halfSpaceOnly();
    for (const auto& [modelTitle, shown, model, title] : cases)
        EXPECT_EQ(plotTitle(modelTitle, shown, model ? *model : one), title);
}
