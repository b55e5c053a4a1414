// Invert Picks, its report and lines, the statistics of the current lines,
// the pointer readout and the layers rebuilt from the lines.

#include "core/fitreport.h"
#include "core/numbers.h"
#include "core/utilities.h"
#include "pickfixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// A fit line in the canvas's units from its slope a (s^2/m^2) and intercept
// b (s^2).
FitLine lineFromSi(double a, double b, double du, double tu)
{
    return {a * du * du / (tu * tu), b / (tu * tu)};
}

dixLayer goodFit(double v, double t0)
{
    dixLayer d;
    d.RMSvelocity = v;
    d.RMStwoWayTime = t0;
    d.RMSthickness = v * t0 / 2;
    d.corrCoeff = 0.99;
    d.numPoints = 5;
    d.slope = 1 / (v * v);
    d.intercept = t0 * t0;
    return d;
}

dixLayer tooFew()
{
    dixLayer d;
    d.numPoints = -1;
    d.comment = "Insufficient data points to fit ";
    return d;
}

// The numbers after each label in a report, in order.
std::vector<double> numbersAfter(const std::string& text, const std::string& label)
{
    std::vector<double> out;
    for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1))
        out.push_back(Val(text.substr(at + label.size())));
    return out;
}

} // namespace

TEST(FitReport, LineColoursTakeTheHueOfTheLayerBeneath)
{
    const double hues[] = {0.4, 0.6, 0.9, 0.1, 0.3, 0.6, 0.8, 0.0, 0.3, 0.5};
    for (int r = 1; r <= 10; ++r)
        EXPECT_DOUBLE_EQ(layerHue(r + 1), hues[r - 1]) << r;
}

TEST(FitReport, ColumnsFittedFollowTheTable)
{
    const EarthModel m = pickModel(3, 3);
    const auto columns = [&](bool reflections, bool errors, const EarthModel& model) {
        PickTable t;
        t.updateWavesShown(m, {.useErrorBars = errors, .reflections = reflections, .airwave = true});
        return fitColumns(t, model.halfSpace(), reflections);
    };
    EXPECT_EQ(columns(true, false, m), std::vector<int>({2, 4, 6}));
    EXPECT_EQ(columns(true, true, m), std::vector<int>({2, 5, 8}));
    EXPECT_EQ(columns(false, false, m), std::vector<int>({2}));
    EXPECT_EQ(columns(true, false, pickModel(3, 0)), std::vector<int>({}));   // the half-space alone
    // Layers added since the table was built: the airwave column after the
    // groups is never fitted as a reflector.
    EXPECT_EQ(columns(true, false, pickModel(3, 5)), std::vector<int>({2, 4, 6}));
}

TEST(FitReport, LineEndsAreClippedToTheData)
{
    // Metres and milliseconds: t^2 (ms^2) = 0.25 x^2 + 10000.
    const dixLayer d = goodFit(2000, 0.1);
    auto e = fitLineEnds(d, 1, 0.001, {0, 10000, 20000});
    ASSERT_TRUE(e);
    EXPECT_DOUBLE_EQ(e->y_raw_left, 10000);
    EXPECT_EQ(e->x_raw_right, 10000);   // 12500 at x_Max, below y_Max: it ends at x_Max
    EXPECT_DOUBLE_EQ(e->y_raw_right, 10000 + 0.25 * 10000);
    e = fitLineEnds(d, 1, 0.001, {0, 10000, 11000});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->y_raw_right, 11000);
    EXPECT_NEAR(e->x_raw_right, 4000, 1e-9);
    // Every squared offset positive: the line starts at x_Min.
    e = fitLineEnds(d, 1, 0.001, {100, 10000, 20000});
    EXPECT_EQ(e->x_raw_left, 100);
    EXPECT_DOUBLE_EQ(e->y_raw_left, 10025);
    // Kilometres and seconds: the same line in other numbers.
    e = fitLineEnds(d, 1000, 1, {0, 0.01, 0.02});
    EXPECT_DOUBLE_EQ(e->y_raw_left, 0.01);
    EXPECT_DOUBLE_EQ(e->y_raw_right, 0.0125);

    // A flat line above the data keeps its right end; no division by zero.
    dixLayer flat = d;
    flat.slope = 0;
    e = fitLineEnds(flat, 1, 0.001, {0, 100, 50});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->x_raw_right, 100);
    EXPECT_DOUBLE_EQ(e->y_raw_right, 10000);
    // A fit that is not a number draws nothing.
    for (const double bad : {notANumber, inf}) {
        dixLayer broken = d;
        broken.slope = bad;
        EXPECT_FALSE(fitLineEnds(broken, 1, 0.001, {0, 100, 50}));
        broken = d;
        broken.intercept = bad;
        EXPECT_FALSE(fitLineEnds(broken, 1, 0.001, {0, 100, 50}));
    }
}

TEST(FitReport, FivePicksMatchAnIndependentFit)
{
    // Picks at 10 to 50 m; the reference fit uses centred sums in long double.
    const double times[] = {101.0, 102.1, 104.3, 107.9, 112.3};
    EarthModel m = pickModel(5, 1, 10, 10);
    PickTable t;
    t.updateWavesShown(m, {.reflections = true});
    for (int g = 1; g <= 5; ++g)
        t.setCell(g - 1, 2, Str(times[g - 1]));
    const InvertPicksRun run = invertPicks(
        {2}, [&](int c) { return t.invertReflection(c, m, 0.001); }, 1, 0.001, {100, 2500, 12611.29});

    long double mx = 0, mt = 0;
    for (int g = 1; g <= 5; ++g) {
        mx += (10.0L * g) * (10.0L * g) / 5;
        mt += (times[g - 1] / 1000.0L) * (times[g - 1] / 1000.0L) / 5;
    }
    long double sxx = 0, sxt = 0, stt = 0;
    for (int g = 1; g <= 5; ++g) {
        const long double dx = (10.0L * g) * (10.0L * g) - mx;
        const long double dt = (times[g - 1] / 1000.0L) * (times[g - 1] / 1000.0L) - mt;
        sxx += dx * dx;
        sxt += dx * dt;
        stt += dt * dt;
    }
    const long double slope = sxt / sxx, intercept = mt - slope * mx;
    const double velocity = static_cast<double>(1 / std::sqrt(slope));
    const double twoWay = static_cast<double>(std::sqrt(intercept));
    const double corr = static_cast<double>(sxt / std::sqrt(sxx * stt));
    EXPECT_NEAR(velocity, 991.653009933315, 1e-9);
    EXPECT_NEAR(twoWay, 0.100164485311147, 1e-12);

    ASSERT_EQ(run.lines.size(), 1u);
    ASSERT_EQ(run.myDixLayer.size(), 2u);
    const std::string& text = run.sumResult;
    EXPECT_EQ(text.rfind("Best fit results:\nLayer 1\n   2-way traveltime ", 0), 0u) << text;
    ASSERT_EQ(numbersAfter(text, "2-way traveltime ").size(), 1u);
    EXPECT_NEAR(numbersAfter(text, "2-way traveltime ")[0], twoWay, 1e-13);
    EXPECT_NEAR(numbersAfter(text, "RMS velocity ")[0], velocity, 1e-8);
    EXPECT_NEAR(numbersAfter(text, "Corr. Coeff. of ")[0], corr, 1e-10);
    EXPECT_NE(text.find(" s\n   RMS velocity "), std::string::npos);
    EXPECT_NE(text.find(" m/s\n   Corr. Coeff. of "), std::string::npos);
    EXPECT_NE(text.back(), '\n');

    // The line runs from the first squared offset along the fit.
    const FitLineEnds& e = run.lines[0].ends;
    EXPECT_EQ(e.x_raw_left, 100);
    EXPECT_NEAR(e.y_raw_left, static_cast<double>((slope * 100 + intercept) * 1e6L), 1e-6);
    EXPECT_EQ(e.x_raw_right, 2500);
}

TEST(FitReport, RunsStopAtTheFirstReflectorWithTooFewPicks)
{
    // Four reflectors, the third with too few picks: blocks and lines for 1
    // and 2, the too-few line for 3, nothing for 4.
    std::vector<int> asked;
    dixLayer imaginary;
    imaginary.comment = "Imaginary thickness ";
    imaginary.RMSthickness = -1;
    imaginary.corrCoeff = 0.5;
    imaginary.slope = 1e-7;
    imaginary.intercept = -0.001;
    const std::vector<dixLayer> fits = {goodFit(2000, 0.1), imaginary, tooFew(), goodFit(3000, 0.3)};
    const InvertPicksRun run = invertPicks(
        {2, 4, 6, 8},
        [&](int c) {
            asked.push_back(c);
            return fits[asked.size() - 1];
        },
        1, 0.001, {0, 10000, 50000});
    EXPECT_EQ(asked, std::vector<int>({2, 4, 6}));
    EXPECT_EQ(run.sumResult, "Best fit results:\n"
                             "Layer 1\n   2-way traveltime 0.1 s\n   RMS velocity 2000 m/s\n   Corr. Coeff. of 0.99\n"
                             "Layer 2\n   *** Error***\n   Imaginary thickness \n   Corr. Coeff. of 0.5\n"
                             "Reflector 3Insufficient data points to fit ");
    ASSERT_EQ(run.lines.size(), 2u);   // the failed fit is drawn all the same
    EXPECT_EQ(run.lines[1].reflector, 2);
    EXPECT_EQ(run.myDixLayer.size(), 4u);

    // Reflector 1 with too few picks; no reflector at all.
    EXPECT_EQ(invertPicks({2}, [](int) { return tooFew(); }, 1, 0.001, {}).sumResult,
              "Best fit results:\nReflector 1Insufficient data points to fit ");
    const InvertPicksRun none = invertPicks({}, [](int) { return tooFew(); }, 1, 0.001, {});
    EXPECT_EQ(none.sumResult, "Best fit results:");
    EXPECT_TRUE(none.lines.empty());

    // A zero intercept: thickness 0 and no comment give the error block with
    // a line of three spaces.
    dixLayer flatTop = goodFit(2000, 0);
    EXPECT_EQ(invertPicks({2}, [&](int) { return flatTop; }, 1, 0.001, {0, 100, 100}).sumResult,
              "Best fit results:\nLayer 1\n   *** Error***\n   \n   Corr. Coeff. of 0.99");
}

TEST(FitReport, AFitWithoutANumberGetsItsBlockButNoLine)
{
    // All picks at one squared offset: no slope.  Its block is written, it
    // gets no line, and the run ends so that later lines keep their numbers.
    dixLayer broken;
    broken.comment = "Imaginary RMS velocity ";
    broken.RMSvelocity = -1;
    broken.slope = notANumber;
    broken.intercept = notANumber;
    broken.corrCoeff = notANumber;
    int calls = 0;
    const InvertPicksRun run = invertPicks(
        {2, 4, 6}, [&](int) { return ++calls == 2 ? broken : goodFit(2000, 0.1 * calls); }, 1, 0.001,
        {0, 10000, 50000});
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_NE(run.sumResult.find("Layer 2\n   *** Error***\n   Imaginary RMS velocity \n   Corr. Coeff. undefined"),
              std::string::npos)
        << run.sumResult;
}

TEST(FitReport, PicksAllAtOneTimeGetNoCorrelationNumber)
{
    // The same time at every geophone: a flat fit, which is no velocity, and
    // a correlation of 0 / 0.
    const EarthModel m = pickModel(5, 1);
    PickTable t;
    t.updateWavesShown(m, {.reflections = true});
    for (int g = 1; g <= 5; ++g)
        t.setCell(g - 1, 2, "500");
    ASSERT_FALSE(std::isfinite(t.invertReflection(2, m, 0.001).corrCoeff));
    const InvertPicksRun run =
        invertPicks({2}, [&](int c) { return t.invertReflection(c, m, 0.001); }, 1, 0.001, {0, 2500, 50000});
    EXPECT_NE(run.sumResult.find("   Corr. Coeff. undefined"), std::string::npos) << run.sumResult;
    for (const char* bad : {"nan", "inf"})
        EXPECT_EQ(run.sumResult.find(bad), std::string::npos) << run.sumResult;
}

TEST(FitReport, PicksThatShareOneTimeGiveNoVelocity)
{
    // Equal times, or times a rounding apart, lie on a flat line: its slope
    // is 0, not a rounding of the sums that reads as a huge velocity.
    struct Case {
        const char* name;
        int geophones;
        double offset, spacing, timeUnit;
        std::vector<const char*> times;   // repeated over the geophones
    };
    const std::vector<Case> cases = {
        {"twelve picks at 300 ms", 12, 0, 3.7, 0.001, {"300"}},
        {"twelve picks at 0.3 s", 12, 0, 3.7, 1, {"0.3"}},
        {"two picks at 300 ms, 10 m out", 2, 10, 3.7, 0.001, {"300"}},
        {"two picks at 300 ms, 100 m out", 2, 100, 7.3, 0.001, {"300"}},
        {"two picks a rounding apart", 2, 100, 3.7, 1, {"0.3", "0.30000000000000004"}},
        {"twelve picks a rounding apart", 12, 0, 3.7, 1, {"0.30000000000000004", "0.3", "0.3"}},
    };
    for (const Case& c : cases) {
        const EarthModel m = pickModel(c.geophones, 1, c.offset, c.spacing);
        PickTable t;
        t.updateWavesShown(m, {.reflections = true, .timeUnit = c.timeUnit});
        for (int g = 1; g <= c.geophones; ++g)
            t.setCell(g - 1, 2, c.times[std::size_t(g - 1) % c.times.size()]);
        double meanT = 0;
        for (int g = 1; g <= c.geophones; ++g)
            meanT += *t.value(g - 1, 2) * *t.value(g - 1, 2) / c.geophones;

        const dixLayer d = t.invertReflection(2, m, c.timeUnit);
        EXPECT_EQ(d.comment, "Imaginary RMS velocity ") << c.name;
        EXPECT_EQ(d.numPoints, 0) << c.name;
        EXPECT_EQ(d.RMSvelocity, -1) << c.name;
        EXPECT_EQ(d.RMStwoWayTime, 0) << c.name;
        EXPECT_EQ(d.RMSthickness, 0) << c.name;
        EXPECT_EQ(d.slope, 0) << c.name;
        EXPECT_NEAR(d.intercept, meanT, 1e-16) << c.name;

        // Invert Picks reports the failure and draws the flat line.
        const double tu2 = c.timeUnit * c.timeUnit;
        const FitCanvasRange range{0, 200, 2 * 0.09 / tu2};
        const InvertPicksRun run =
            invertPicks({2}, [&](int col) { return t.invertReflection(col, m, c.timeUnit); }, 1, c.timeUnit, range);
        EXPECT_EQ(run.sumResult.rfind("Best fit results:\nLayer 1\n   *** Error***\n   Imaginary RMS velocity \n", 0),
                  0u)
            << c.name << "\n" << run.sumResult;
        ASSERT_EQ(run.lines.size(), 1u) << c.name;
        const FitLineEnds& e = run.lines[0].ends;
        EXPECT_EQ(e.x_raw_right, 200) << c.name;
        EXPECT_EQ(e.y_raw_left, e.y_raw_right) << c.name;
        EXPECT_NEAR(e.y_raw_left, meanT / tu2, 1e-16 / tu2) << c.name;
    }
}

TEST(FitReport, StatisticsOfTheLinesAsTheyLie)
{
    // The same line in every unit combination gives the same numbers.
    for (const double du : {1.0, 1000.0})
        for (const double tu : {0.001, 1.0}) {
            std::vector<FitLine> lines = {{}, lineFromSi(1 / 4e6, 0.01, du, tu), lineFromSi(-1e-7, 0.04, du, tu),
                                          lineFromSi(1e-7, -0.01, du, tu)};
            const std::string text = fitStatistics(lines, du, tu);
            const std::vector<double> t0 = numbersAfter(text, "2-way traveltime ");
            const std::vector<double> v = numbersAfter(text, "RMS velocity ");
            const std::vector<double> h = numbersAfter(text, "RMS thickness ");
            ASSERT_EQ(t0.size(), 1u) << text;
            EXPECT_NEAR(t0[0], 0.1, 1e-12);
            EXPECT_NEAR(v[0], 2000, 1e-9);
            EXPECT_NEAR(h[0], 100, 1e-9);
            EXPECT_EQ(text.substr(0, 35), "\nCURRENT LINES:\nLine 1 has\n    2-wa");
            EXPECT_NE(text.find("Line 2\n   *** is aphysical; slope or intercept negative\n"
                                "Line 3\n   *** is aphysical; slope or intercept negative\n"),
                      std::string::npos)
                << text;
        }
    EXPECT_EQ(fitStatistics({{}}, 1, 0.001), "\nCURRENT LINES:\n");
    // No line that gives no real velocity, time or thickness shows a number:
    // flat (or so nearly flat that its thickness overflows), vertical either
    // way, shrunk to a point, through the origin and flat.
    EXPECT_EQ(fitStatistics({{}, {0, 10000}, {1e-310, 1e10}, {inf, 100}, {-inf, 100}, {notANumber, notANumber},
                             {0, 0}, {-0.0, 100}},
                            1, 0.001),
              "\nCURRENT LINES:\n"
              "Line 1\n   *** is aphysical; slope zero\n"
              "Line 2\n   *** is aphysical; slope zero\n"
              "Line 3\n   *** is aphysical; line vertical\n"
              "Line 4\n   *** is aphysical; line vertical\n"
              "Line 5\n   *** is aphysical; line vertical\n"
              "Line 6\n   *** is aphysical; slope zero\n"
              "Line 7\n   *** is aphysical; slope zero\n");
    // A line through the origin is a real one: zero time and thickness.
    EXPECT_EQ(fitStatistics({{}, lineFromSi(1 / 4e6, 0, 1, 0.001)}, 1, 0.001),
              "\nCURRENT LINES:\nLine 1 has\n    2-way traveltime 0 s\n    RMS velocity 2000 m/s\n"
              "    RMS thickness 0 m\n");
}

TEST(FitReport, ReadoutInDisplayUnits)
{
    Utilities::significantDigits = 3;
    struct Case {
        std::optional<double> vel, tt;
        double du, tu, su;
        const char* text;
    };
    // A line for 1500 m/s and 120 ms as the canvas reads it: sqrt(1 / slope)
    // is 1.5 m/ms in metres and milliseconds, 1.5 km/s in kilometres and
    // seconds.
    const Case cases[] = {
        {1.5, 120, 1, 0.001, 1, "RMS Vel.=1500 m/s 2-way tt.=120 ms"},
        {1.5, 0.12, 1000, 1, 1000, "RMS Vel.=1.50 km/s 2-way tt.=0.120 s"},
        {1.5, 120, 1, 0.001, 500, "RMS Vel.=3.00 m/s 2-way tt.=120 ms"},
        {1.5, 120, 1, 0.1, 1, "RMS Vel.=15.0 m/s 2-way tt.=120 ms"},
        {std::nullopt, 120, 1, 0.001, 1, " 2-way tt.=120 ms"},
        {1.5, std::nullopt, 1, 0.001, 1, "RMS Vel.=1500 m/s"},
        {std::nullopt, std::nullopt, 1, 0.001, 1, ""},
        // Lines that give no real velocity or time, as the canvas reads
        // them: falling (or below the origin), flat, vertical.
        {notANumber, 120, 1, 0.001, 1, "Line is aphysical; slope or intercept negative"},
        {1.5, notANumber, 1, 0.001, 1, "Line is aphysical; slope or intercept negative"},
        {notANumber, notANumber, 1000, 1, 1000, "Line is aphysical; slope or intercept negative"},
        {std::nullopt, notANumber, 1, 0.001, 1, "Line is aphysical; slope or intercept negative"},
        {inf, 120, 1, 0.001, 1, "Line is aphysical; slope zero"},
        {1e308, 120, 1000, 0.001, 1, "Line is aphysical; slope zero"},
        {0.0, inf, 1, 0.001, 1, "Line is aphysical; line vertical"},
        {-0.0, notANumber, 1, 0.001, 1, "Line is aphysical; line vertical"},
        // Through the origin: a real line.
        {1.5, 0.0, 1, 0.001, 1, "RMS Vel.=1500 m/s 2-way tt.=0.000 ms"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineReadoutText(c.vel, c.tt, c.du, c.tu, c.su), c.text) << c.text;
}

TEST(FitReport, ModelFromLinesInEveryUnit)
{
    // Layer 1: 2000 m/s, 100 m (t0 0.1 s); layer 2: 3000 m/s, 150 m (t0 0.2 s,
    // rms velocity sqrt(6.5e6)).
    for (const double du : {1.0, 1000.0})
        for (const double tu : {0.001, 1.0}) {
            const std::vector<FitLine> lines = {{}, lineFromSi(2.5e-7, 0.01, du, tu),
                                                lineFromSi(2.0 / 13 * 1e-6, 0.04, du, tu),
                                                lineFromSi(1e-8, 1, du, tu)};   // beyond the layers: ignored
            const ModelFromLines r = modelFromLines(lines, 2, du, tu);
            EXPECT_TRUE(r.succeeded);
            EXPECT_EQ(r.status, "Model derived from lines in fit window.");
            ASSERT_EQ(r.layers.size(), 3u);
            EXPECT_NEAR(r.layers[1].velocity, 2000, 1e-9);
            EXPECT_NEAR(r.layers[1].thickness, 100, 1e-9);
            EXPECT_NEAR(r.layers[2].velocity, 3000, 1e-6);
            EXPECT_NEAR(r.layers[2].thickness, 150, 1e-6);
        }
    // The worked numbers as they stand on the canvas in m and ms.
    const ModelFromLines shown = modelFromLines({{}, {0.25, 10000}, {2.0 / 13, 40000}}, 2, 1, 0.001);
    EXPECT_NEAR(shown.layers[2].velocity, 3000, 1e-9);
    // In km and s, the first line reads 0.25 and 0.01.
    const ModelFromLines km = modelFromLines({{}, {0.25, 0.01}}, 1, 1000, 1);
    EXPECT_NEAR(km.layers[1].velocity, 2000, 1e-9);
    EXPECT_NEAR(km.layers[1].thickness, 100, 1e-9);
    // The half-space alone needs no line.
    const ModelFromLines none = modelFromLines({{}}, 0, 1, 0.001);
    EXPECT_TRUE(none.succeeded);
    EXPECT_EQ(none.layers.size(), 1u);
}

TEST(FitReport, ModelFromLinesStopsAtTheFirstUnphysicalLine)
{
    const FitLine first = {0.25, 10000};   // 2000 m/s, 100 m
    const std::string negative =
        " from lines; next line slope or intercept negative. Make line have positive slope and intercept.";
    const std::string imaginary = " from lines then imaginary velocity. Lower upper vel. or raise lower velocity.";
    struct Case {
        std::vector<FitLine> lines;
        std::string status;
        std::size_t written;
    };
    const Case cases[] = {
        {{{}, {-0.25, 10000}, first}, "Model to refl. 0" + negative, 1},
        {{{}, {0.25, -1}, first}, "Model to refl. 0" + negative, 1},
        {{{}, {0, 10000}, first}, "Model to refl. 0" + negative, 1},        // flat: no velocity
        {{{}, first, {0, 40000}}, "Model to refl. 1" + negative, 2},
        {{{}, first, {1, 40000}}, "Model to layer 1" + imaginary, 2},       // w <= 0
        {{{}, first, {0.1, 10000}}, "Model to layer 1" + imaginary, 2},     // same zero-offset time
        {{{}, {notANumber, 10000}, first}, "Model to layer 0" + imaginary, 1},
        {{{}, {inf, 10000}, first}, "Model to layer 0" + imaginary, 1},     // no velocity at all
        {{{}, first, {notANumber, notANumber}}, "Model to layer 1" + imaginary, 2},
        // Speeds beyond what a model file holds: nearly flat and nearly upright lines.
        {{{}, {1e-30, 10000}, first}, "Model to layer 0" + imaginary, 1},
        {{{}, {1e40, 10000}, first}, "Model to layer 0" + imaginary, 1},
        {{{}, first, {0.2, 2500}},
         "Model OK to refl. 1 from lines; negative thickness below. Lower time must be greater than upper.", 2},
    };
    for (const Case& c : cases) {
        const ModelFromLines r = modelFromLines(c.lines, 2, 1, 0.001);
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.layers.size(), c.written) << c.status;
        for (std::size_t i = 1; i < r.layers.size(); ++i)
            EXPECT_TRUE(std::isfinite(r.layers[i].velocity) && std::isfinite(r.layers[i].thickness));
    }
}
