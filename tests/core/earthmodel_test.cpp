#include "core/earthmodel.h"

#include "core/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <thread>

namespace {

struct L {
    double thickness, velocity, dip = 0.0;
};

// A model as the model window holds it: the pseudo-layer, the given layers
// (the last one the half-space) and a spread of equally spaced geophones.
EarthModel makeModel(std::initializer_list<L> layers, int geophones = 10, double offset = 10.0,
                     double spacing = 10.0)
{
    EarthModel m;
    layer pseudo;
    pseudo.velocity = 0.001;
    m.layers.push_back(pseudo);
    for (const L& l : layers) {
        layer x;
        x.thickness = l.thickness;
        x.velocity = l.velocity;
        x.dip = l.dip;
        m.layers.push_back(x);
    }
    m.numGeophone = geophones;
    m.shotOffset = offset;
    m.spacing = spacing;
    m.phones.resize(geophones + 1);
    updatePhones(m);
    return m;
}

// One geophone at distance x.
EarthModel atDistance(std::initializer_list<L> layers, double x)
{
    return makeModel(layers, 1, x, 10.0);
}

std::string fmt(double v, const char* picture)
{
    return Format(v, picture);
}

// Exact two-way time of the reflection off the base of the given flat
// layers at offset x: the ray parameter p found by bisection in long double
// until the ends meet, then t = sum of 2 h cos(phi) / v, plus p x.
double exactReflection(const std::vector<L>& above, double x)
{
    long double vmax = 0.0L;
    for (const L& l : above)
        if (l.thickness > 0.0)
            vmax = std::max<long double>(vmax, l.velocity);
    if (vmax == 0.0L)
        return 0.0;
    const auto halfOffset = [&](long double p) {
        long double X = 0.0L;
        for (const L& l : above) {
            const long double s = p * l.velocity;
            X += l.thickness * s / std::sqrt(1.0L - s * s);
        }
        return X;
    };
    long double lo = 0.0L, hi = 1.0L / vmax;
    for (int i = 0; i < 20000; ++i) {
        const long double mid = 0.5L * (lo + hi);
        if (mid == lo || mid == hi)
            break;
        (2.0L * halfOffset(mid) < x ? lo : hi) = mid;
    }
    long double t = lo * x;
    for (const L& l : above) {
        const long double s = lo * l.velocity;
        t += 2.0L * l.thickness * std::sqrt(1.0L - s * s) / l.velocity;
    }
    return static_cast<double>(t);
}

// A model of the given layers over a half-space, as a list for the exact
// tracer and as the model window holds it.
struct FlatModel {
    std::vector<L> layers;   // the half-space last
    EarthModel model;
};

FlatModel flatModel(std::vector<L> layers, int geophones, double offset, double spacing)
{
    FlatModel f{std::move(layers), makeModel({}, geophones, offset, spacing)};
    for (const L& l : f.layers) {
        layer y;
        y.thickness = l.thickness;
        y.velocity = l.velocity;
        f.model.layers.push_back(y);
    }
    return f;
}

// Every reflection time of the model against the exact ray: the largest
// relative error, and how many times come out earlier than at the geophone
// before by more than two errors of 0.2 % allow.
struct Misfit {
    double worst = 0.0;
    int beyondTolerance = 0;
    int earlier = 0;
    std::string first;   // the first time beyond the tolerance, for the message
};

void compareWithExactRays(FlatModel& f, Misfit& misfit)
{
    EarthModel& m = f.model;
    calculateTimes(m, 1);
    for (int k = 2; k <= m.halfSpace(); ++k) {
        const std::vector<L> above(f.layers.begin(), f.layers.begin() + (k - 1));
        double before = 0.0;
        for (int g = 1; g <= m.numGeophone; ++g) {
            const double t = m.phones[g].reflectionTime[k - 1];
            const double exact = exactReflection(above, m.phones[g].x);
            const double error = std::abs(t - exact) / exact;
            if (!(error <= 0.002)) {
                if (misfit.beyondTolerance++ == 0)
                    misfit.first = "reflector " + std::to_string(k - 1) + " at x = " + std::to_string(m.phones[g].x) +
                                   ": " + std::to_string(t) + " s, exactly " + std::to_string(exact) + " s";
            }
            misfit.worst = std::max(misfit.worst, error);
            if (g > 1 && t < before * (0.998 / 1.002))
                ++misfit.earlier;
            before = t;
        }
    }
}

bool allFinite(const EarthModel& m)
{
    for (std::size_t i = 1; i < m.layers.size(); ++i) {
        const layer& l = m.layers[i];
        for (double v : {l.forwardIntercept, l.reverseIntercept, l.forwardSpeed, l.reverseSpeed})
            if (!std::isfinite(v))
                return false;
    }
    for (int g = 1; g <= m.numGeophone; ++g) {
        const geophone& p = m.phones[g];
        for (double v : {p.firstRefractionTime, p.directWaveTime, p.airwavetime, p.groundrolltime})
            if (!std::isfinite(v))
                return false;
        for (double v : p.reflectionTime)
            if (!std::isfinite(v))
                return false;
        for (double v : p.reflectionCoeff)
            if (!std::isfinite(v))
                return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Layer and geophone records

TEST(LayerRecord, DipAndDepth)
{
    layer flat;
    flat.thickness = 30.0;
    EXPECT_EQ(flat.dipr(), 0.0);
    for (double x : {0.0, 10.0, -25.0, 1e4})
        EXPECT_EQ(flat.depth(5.0, x), 35.0);

    layer steep = flat;
    // Degrees to radians with 3.141592635 for pi, multiplied first.
    for (double dip : {45.0, -3.0, 0.1, 89.9, 1e-300}) {
        steep.dip = dip;
        EXPECT_EQ(steep.dipr(), dip * 3.141592635 / 180) << dip;
    }
    steep.dip = 45.0;
    EXPECT_NE(steep.dipr(), std::numbers::pi / 4);
    // That pi falls short by 4.6e-9: tan(45 degrees) comes out 1 - 9.3e-9.
    EXPECT_NEAR(steep.depth(0.0, 10.0), 20.0, 1e-7);
    EXPECT_EQ(steep.depth(0.0, 10.0), 30.0 - 10.0 * std::tan(45.0 * 3.141592635 / 180));
    steep.dip = -45.0;   // a negative dip deepens the base away from the shot
    EXPECT_NEAR(steep.depth(0.0, 10.0), 40.0, 1e-7);
}

TEST(LayerRecord, CrossOvers)
{
    layer a, b;
    a.forwardIntercept = 0.01;
    a.forwardSpeed = 500.0;
    b.forwardIntercept = 0.03;
    b.forwardSpeed = 1500.0;
    auto c = a.ForwardCrossOver(b);
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->distance, 15.0, 1e-9);
    EXPECT_NEAR(c->time, 0.04, 1e-12);

    // Equal speeds: parallel lines cross nowhere, the same line at distance 0.
    b.forwardSpeed = 500.0;
    EXPECT_FALSE(a.ForwardCrossOver(b));
    b.forwardIntercept = 0.01;
    c = a.ForwardCrossOver(b);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->distance, 0.0);
    EXPECT_EQ(c->time, 0.01);

    // A crossing behind the shot is returned like any other.
    a.reverseIntercept = 0.04;
    a.reverseSpeed = 1000.0;
    b.reverseIntercept = 0.05;
    b.reverseSpeed = 500.0;
    c = a.ReverseCrossOver(b);
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->distance, -10.0, 1e-9);
    EXPECT_NEAR(c->time, 0.03, 1e-12);
}

TEST(GeophoneRecord, NewGeophoneHoldsOnlyElementZero)
{
    geophone p;
    EXPECT_EQ(p.reflectionTime.size(), 1u);
    EXPECT_EQ(p.reflectionCoeff.size(), 1u);
    EXPECT_EQ(p.reflectionTime[0], 0.0);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.observedTime, 0.0);
}

TEST(UpdatePhones, PlacesEveryGeophoneOfTheList)
{
    EarthModel m = makeModel({{9e10, 8000}}, 4, 10.0, 10.0);
    m.phones.resize(7);   // the list, not the count, decides
    m.shotOffset = -5.0;
    m.spacing = 2.5;
    updatePhones(m);
    for (int g = 1; g <= 6; ++g)
        EXPECT_EQ(m.phones[g].x, -5.0 + (g - 1) * 2.5) << g;
    EXPECT_EQ(m.phones[0].x, 0.0);
}

// ---------------------------------------------------------------------------
// Head-wave intercepts and apparent speeds

TEST(SetLayerTimes, TopLayerCarriesTheDirectWave)
{
    EarthModel m = makeModel({{10, 500, 5}, {9e10, 1500}});
    m.layers[1].forwardIntercept = 3.0;
    setLayerTimes(m, 1);
    const layer& l = m.layers[1];
    EXPECT_EQ(l.forwardIntercept, 0.0);
    EXPECT_EQ(l.reverseIntercept, 0.0);
    EXPECT_EQ(l.forwardSpeed, 500.0);
    EXPECT_EQ(l.reverseSpeed, 500.0);
}

TEST(SetLayerTimes, WorkedExamples)
{
    struct Case {
        const char* name;
        std::initializer_list<L> layers;
        int i;
        const char *tf, *tr, *vf, *vr;
    } cases[] = {
        {"flat", {{10, 500}, {9e10, 1500}}, 2, "0.03771", "0.03771", "1500.00", "1500.00"},
        {"dipping 5 degrees", {{10, 500, 5}, {9e10, 1500}}, 2, "0.03757", "0.00141", "2000.85", "1207.04"},
        {"three layers", {{10, 500}, {20, 1500}, {9e10, 2500}}, 3, "0.06053", "0.06053", "2500.00",
         "2500.00"},
        {"slow layer above", {{10, 1500}, {20, 500}, {9e10, 2500}}, 3, "0.08905", "0.08905", "2500.00",
         "2500.00"},
        {"equal speeds", {{10, 500}, {9e10, 500}}, 2, "0.00000", "0.00000", "500.00", "500.00"},
    };
    for (const Case& c : cases) {
        EarthModel m = makeModel(c.layers);
        setLayerTimes(m, c.i);
        const layer& l = m.layers[c.i];
        EXPECT_EQ(fmt(l.forwardIntercept, "0.00000"), c.tf) << c.name;
        EXPECT_EQ(fmt(l.reverseIntercept, "0.00000"), c.tr) << c.name;
        EXPECT_EQ(fmt(l.forwardSpeed, "0.00"), c.vf) << c.name;
        EXPECT_EQ(fmt(l.reverseSpeed, "0.00"), c.vr) << c.name;
    }
}

TEST(SetLayerTimes, ChangesOnlyTheGivenLayer)
{
    EarthModel m = makeModel({{10, 500}, {20, 1500}, {9e10, 2500}});
    setLayerTimes(m, 3);
    EXPECT_EQ(m.layers[2].forwardIntercept, 0.0);
    EXPECT_EQ(m.layers[2].forwardSpeed, 0.0);
    EXPECT_EQ(m.phones[1].firstRefractionTime, 0.0);
}

TEST(SetLayerTimes, RefractorWithoutHeadWaveKeepsItsSpeeds)
{
    // Slower than the layer directly above, or no real ray through the
    // layers above (3000 m/s over 2000 m/s: arcsine argument 1.2), or a
    // layer without speed: intercepts 0, speeds as they were, never NaN.
    struct Case {
        const char* name;
        std::initializer_list<L> layers;
        int i;
    } cases[] = {
        {"slower than above", {{10, 1500}, {20, 500}, {9e10, 2500}}, 2},
        {"faster layer higher up", {{10, 1000}, {10, 3000}, {10, 2000}, {9e10, 2500}}, 4},
        {"dip turns the ray past critical", {{10, 1200, 40}, {10, 1000}, {9e10, 2000}}, 3},
        {"zero speeds", {{10, 0}, {9e10, 0}}, 2},
        {"zero speed above", {{10, 0}, {9e10, 1500}}, 2},
    };
    for (const Case& c : cases) {
        EarthModel m = makeModel(c.layers);
        layer& l = m.layers[c.i];
        l.forwardIntercept = 1.0;
        l.reverseIntercept = 2.0;
        l.forwardSpeed = 111.0;
        l.reverseSpeed = 222.0;
        setLayerTimes(m, c.i);
        EXPECT_EQ(l.forwardIntercept, 0.0) << c.name;
        EXPECT_EQ(l.reverseIntercept, 0.0) << c.name;
        EXPECT_EQ(l.forwardSpeed, 111.0) << c.name;
        EXPECT_EQ(l.reverseSpeed, 222.0) << c.name;
    }
    // Without the dip the same layers have a head wave.
    EarthModel flat = makeModel({{10, 1200}, {10, 1000}, {9e10, 2000}});
    setLayerTimes(flat, 3);
    EXPECT_GT(flat.layers[3].forwardIntercept, 0.0);
}

// ---------------------------------------------------------------------------
// The whole computation

TEST(CalculateTimes, FlatTwoLayerExample)
{
    EarthModel m = atDistance({{10, 500}, {9e10, 2000}}, 10.0);
    calculateTimes(m);
    const layer& l = m.layers[2];
    EXPECT_EQ(fmt(l.forwardIntercept, "0.0000000"), "0.0387298");
    EXPECT_EQ(fmt(l.reverseIntercept, "0.0000000"), "0.0387298");
    EXPECT_EQ(fmt(l.forwardSpeed, "0.000"), "2000.000");
    EXPECT_EQ(fmt(l.reverseSpeed, "0.000"), "2000.000");
    EXPECT_EQ(m.layers[1].forwardSpeed, 500.0);
    EXPECT_EQ(m.layers[1].forwardIntercept, 0.0);

    const geophone& p = m.phones[1];
    EXPECT_EQ(fmt(p.firstRefractionTime, "0.0000000"), "0.0437298") << "later than the direct wave";
    EXPECT_EQ(p.directWaveTime, 0.02);
    EXPECT_EQ(fmt(p.airwavetime, "0.0000000"), "0.0298507");
    EXPECT_EQ(fmt(p.groundrolltime, "0.0000000"), "0.0444444");
    ASSERT_EQ(p.reflectionTime.size(), 2u);
    EXPECT_NEAR(p.reflectionTime[1], 2 * std::sqrt(100.0 + 25.0) / 500.0, 1e-15);
    EXPECT_EQ(p.reflectionCoeff[1], 0.6);
    EXPECT_EQ(p.airwaveCoeff, 0.25);
    EXPECT_EQ(p.groundRollCoeff, 0.5);
    EXPECT_EQ(p.firstRefractionCoeff, 0.15);
    EXPECT_EQ(p.directWaveCoeff, 0.25);
    EXPECT_EQ(p.observedTime, 0.0);
}

TEST(CalculateTimes, DippingExample)
{
    EarthModel m = makeModel({{10, 500, 5}, {9e10, 2000}});
    calculateTimes(m);
    const layer& l = m.layers[2];
    EXPECT_EQ(fmt(l.forwardIntercept, "0.0000000"), "0.0385825");
    EXPECT_EQ(fmt(l.reverseIntercept, "0.0000000"), "0.0014517");
    EXPECT_EQ(fmt(l.forwardSpeed, "0.000"), "3036.551");
    EXPECT_EQ(fmt(l.reverseSpeed, "0.000"), "1499.534");
    EXPECT_EQ(fmt(m.phones[1].firstRefractionTime, "0.0000000"), "0.0418757");

    // One layer over the half-space: the closed forms.
    const double theta = std::asin(0.25), delta = m.layers[1].dipr();
    EXPECT_NEAR(l.forwardIntercept, 2 * 10 * std::cos(theta) * std::cos(delta) / 500, 1e-15);
    EXPECT_NEAR(l.reverseIntercept, 2 * (10 - 110 * std::tan(delta)) * std::cos(theta) * std::cos(delta) / 500,
                1e-15);
    EXPECT_NEAR(l.forwardSpeed, 500 / std::sin(theta - delta), 1e-9);
    EXPECT_NEAR(l.reverseSpeed, 500 / std::sin(theta + delta), 1e-9);

    // Flat reflections ignore the dip.
    EXPECT_NEAR(m.phones[1].reflectionTime[1], 2 * std::sqrt(100.0 + 25.0) / 500.0, 1e-15);
}

TEST(CalculateTimes, OneGeophoneShotsAreTwiceTheOffsetApart)
{
    EarthModel m = makeModel({{10, 500, 5}, {9e10, 2000}}, 1, 30.0);
    calculateTimes(m);
    const double theta = std::asin(0.25), delta = m.layers[1].dipr();
    EXPECT_NEAR(m.layers[2].reverseIntercept,
                2 * (10 - 60 * std::tan(delta)) * std::cos(theta) * std::cos(delta) / 500, 1e-15);
}

TEST(CalculateTimes, HalfSpaceAlone)
{
    EarthModel m = makeModel({{9e10, 8000}});
    m.phones[3].reflectionTime = {0.0, 1.0, 2.0};   // left over from a deeper model
    calculateTimes(m);
    EXPECT_EQ(m.layers[1].forwardSpeed, 8000.0);
    EXPECT_EQ(m.layers[1].reverseSpeed, 8000.0);
    for (int g = 1; g <= 10; ++g) {
        const geophone& p = m.phones[g];
        EXPECT_EQ(Str(p.firstRefractionTime), "9e+99");
        EXPECT_EQ(p.reflectionTime.size(), 1u);
        EXPECT_EQ(p.reflectionCoeff.size(), 1u);
        EXPECT_EQ(p.directWaveTime, p.x / 8000.0);
    }
}

TEST(CalculateTimes, FirstRefractionIsTheEarliestHeadWave)
{
    // Refractor 2 wins near the shot, refractor 3 farther out; the direct
    // wave, earlier still near the shot, takes no part.
    EarthModel m = makeModel({{10, 500}, {20, 1500}, {9e10, 2500}}, 30, 10, 10);
    calculateTimes(m);
    bool sawDeeper = false;
    for (int g = 1; g <= 30; ++g) {
        const geophone& p = m.phones[g];
        const double t2 = m.layers[2].forwardIntercept + p.x / m.layers[2].forwardSpeed;
        const double t3 = m.layers[3].forwardIntercept + p.x / m.layers[3].forwardSpeed;
        EXPECT_NEAR(p.firstRefractionTime, std::min(t2, t3), 1e-12) << g;
        sawDeeper |= t3 < t2;
    }
    EXPECT_TRUE(sawDeeper);
    EXPECT_GT(m.phones[1].firstRefractionTime, m.phones[1].directWaveTime);
}

TEST(CalculateTimes, ReflectionCoefficients)
{
    EarthModel m = makeModel({{10, 500}, {10, 2000}, {9e10, 4000}});
    calculateTimes(m);
    for (int g = 1; g <= 10; ++g) {
        ASSERT_EQ(m.phones[g].reflectionCoeff.size(), 3u);
        EXPECT_EQ(m.phones[g].reflectionCoeff[1], 0.6);
        EXPECT_EQ(fmt(m.phones[g].reflectionCoeff[2], "0.0000000"), "0.1333333");
    }
    m = makeModel({{10, 2000}, {10, 500}, {9e10, 4000}});
    calculateTimes(m);
    EXPECT_EQ(m.phones[1].reflectionCoeff[1], -0.6);
}

TEST(CalculateTimes, AirwaveAndGroundRoll)
{
    EarthModel m = atDistance({{10, 600}, {9e10, 2000}}, 335.0);
    calculateTimes(m);
    EXPECT_EQ(m.phones[1].airwavetime, 1.0);
    EXPECT_EQ(m.phones[1].groundrolltime, 335.0 / 600.0 / 0.45);
}

TEST(CalculateTimes, FasterLayerHigherUpLeavesNoNaN)
{
    // Refractor 4 has no real ray (3000 m/s above 2000 m/s); refractor 3 is
    // slower than the layer above.  Refractor 2 alone gives the first arrivals.
    EarthModel m = makeModel({{10, 1000}, {10, 3000}, {10, 2000}, {9e10, 2500}});
    calculateTimes(m);
    EXPECT_TRUE(allFinite(m));
    EXPECT_EQ(m.layers[4].forwardIntercept, 0.0);
    EXPECT_EQ(m.layers[4].forwardSpeed, 0.0);
    for (int g = 1; g <= 10; ++g)
        EXPECT_NEAR(m.phones[g].firstRefractionTime,
                    m.layers[2].forwardIntercept + m.phones[g].x / m.layers[2].forwardSpeed, 1e-12);
}

TEST(CalculateTimes, DegenerateModelsStayFinite)
{
    // Zero thicknesses, zero spacing, one geophone, the shot at a geophone,
    // a geophone behind the shot: every time comes back and is a number.
    struct Case {
        const char* name;
        EarthModel m;
    } cases[] = {
        {"zero thicknesses", makeModel({{0, 500}, {0, 3000}, {0, 1000}, {9e10, 4000}})},
        {"zero spacing", makeModel({{10, 500}, {20, 1500}, {9e10, 2500}}, 24, 10, 0)},
        {"one geophone", makeModel({{10, 500}, {20, 1500}, {9e10, 2500}}, 1, 10, 10)},
        {"geophones around the shot", makeModel({{10, 500}, {20, 1500}, {9e10, 2500}}, 5, -20, 10)},
        {"zero-thickness fastest layer", makeModel({{10, 500}, {0, 6000}, {20, 1500}, {9e10, 2500}})},
    };
    for (auto& c : cases) {
        calculateTimes(c.m);
        EXPECT_TRUE(allFinite(c.m)) << c.name;
    }
}

TEST(CalculateTimes, LayerWithoutSpeedBlocksWhatLiesBelow)
{
    EarthModel m = makeModel({{10, 500}, {10, 0}, {10, 1500}, {9e10, 2500}});
    calculateTimes(m);
    const geophone& p = m.phones[3];
    EXPECT_NEAR(p.reflectionTime[1], 2 * std::sqrt(100.0 + 15.0 * 15.0) / 500.0, 1e-15);
    EXPECT_EQ(p.reflectionTime[2], noArrivalTime);
    EXPECT_EQ(p.reflectionTime[3], noArrivalTime);
    EXPECT_EQ(p.reflectionCoeff[1], -1.0);

    m = makeModel({{10, 0}, {10, 0}, {9e10, 2500}});
    calculateTimes(m);
    EXPECT_EQ(m.phones[1].directWaveTime, noArrivalTime);
    EXPECT_EQ(m.phones[1].groundrolltime, noArrivalTime);
    EXPECT_EQ(m.phones[1].reflectionCoeff[1], 0.0) << "0 / 0 would be NaN";
    EXPECT_EQ(m.phones[1].firstRefractionTime, noArrivalTime);
}

// ---------------------------------------------------------------------------
// Head waves of dipping layers that reach the surface or the base above

namespace {

// Thickness of layer k at distance x: from the base over it (the surface for
// layer 1) down to its own base.
double thicknessAt(const EarthModel& m, int k, double x)
{
    double top = m.layers[0].depth(0.0, x), above = 0.0;
    for (int j = 1; j < k; ++j) {
        top = m.layers[j].depth(above, x);
        above += m.layers[j].thickness;
    }
    return m.layers[k].depth(above, x) - top;
}

// Whether every layer above refractor i has a thickness at distance x.
bool layersAboveHold(const EarthModel& m, int i, double x)
{
    for (int k = 1; k < i; ++k)
        if (!(thicknessAt(m, k, x) >= 0.0))
            return false;
    return true;
}

} // namespace

TEST(HeadWaves, DipSteeperThanTheCriticalAngle)
{
    // 10 m at 500 m/s whose base rises 20 degrees (the critical angle is
    // 14.48) over 2000 m/s: no forward head wave rises to the spread, and
    // the layer has pinched out long before the reverse shot.
    EarthModel m = makeModel({{10, 500, 20}, {9e10, 2000}}, 12, 10, 20);
    m.layers[2].forwardSpeed = 111.0;
    calculateTimes(m);
    const layer& l = m.layers[2];
    const double theta = std::asin(0.25), delta = m.layers[1].dipr();
    EXPECT_EQ(l.forwardIntercept, 0.0);
    EXPECT_EQ(l.forwardSpeed, 111.0) << "kept, as for a refractor without a head wave";
    EXPECT_EQ(l.reverseIntercept, 0.0) << "the reverse shot stands on the refractor";
    EXPECT_NEAR(l.reverseSpeed, 500 / std::sin(theta + delta), 1e-9);
    for (int g = 1; g <= 12; ++g)
        EXPECT_EQ(m.phones[g].firstRefractionTime, noArrivalTime) << "x = " << m.phones[g].x;

    // setLayerTimes agrees.
    EarthModel alone = makeModel({{10, 500, 20}, {9e10, 2000}}, 12, 10, 20);
    alone.layers[2].forwardSpeed = 111.0;
    setLayerTimes(alone, 2);
    EXPECT_EQ(alone.layers[2].forwardIntercept, l.forwardIntercept);
    EXPECT_EQ(alone.layers[2].forwardSpeed, l.forwardSpeed);
    EXPECT_EQ(alone.layers[2].reverseIntercept, l.reverseIntercept);
    EXPECT_EQ(alone.layers[2].reverseSpeed, l.reverseSpeed);

    // Dipping the other way the layer thickens along the spread: the forward
    // shot keeps its head wave at every geophone, the reverse shot has none.
    EarthModel down = makeModel({{10, 500, -20}, {9e10, 2000}}, 12, 10, 20);
    down.layers[2].reverseSpeed = 222.0;
    calculateTimes(down);
    const layer& d = down.layers[2];
    EXPECT_NEAR(d.forwardIntercept, 2 * 10 * std::cos(theta) * std::cos(delta) / 500, 1e-15);
    EXPECT_NEAR(d.forwardSpeed, 500 / std::sin(theta + delta), 1e-9);
    EXPECT_EQ(d.reverseIntercept, 0.0);
    EXPECT_EQ(d.reverseSpeed, 222.0);
    for (int g = 1; g <= 12; ++g)
        EXPECT_NEAR(down.phones[g].firstRefractionTime, d.forwardIntercept + down.phones[g].x / d.forwardSpeed, 1e-15);
}

TEST(HeadWaves, RefractorEndsWhereABaseAboveReachesTheSurfaceOrTheBaseOverIt)
{
    // Each geophone takes the earliest head wave of the refractors whose
    // layers above all still have a thickness there: up to the pinch-out
    // the same times as without it, beyond it none from that refractor.
    const double tan10 = std::tan(10 * 3.141592635 / 180);
    struct Case {
        const char* name;
        std::initializer_list<L> layers;
        int refractor;      // it and those below it end
        double ends;        // where, m from the forward shot
    } cases[] = {
        {"base reaches the surface", {{10, 500, 10}, {9e10, 2000}}, 2, 10 / tan10},
        {"base reaches the base above", {{10, 500}, {5, 1000, 10}, {9e10, 2500}}, 3, 5 / tan10},
        {"every refractor under the layer", {{10, 500, 10}, {10, 1000}, {9e10, 3000}}, 2, 10 / tan10},
        {"layer thickens along the spread", {{10, 500, -10}, {9e10, 2000}}, 2, 1e300},
    };
    for (const Case& c : cases) {
        EarthModel m = makeModel(c.layers, 12, 10, 10);
        calculateTimes(m);
        int before = 0, beyond = 0;
        for (int g = 1; g <= 12; ++g) {
            const double x = m.phones[g].x;
            double expected = noArrivalTime;
            for (int i = 2; i <= m.halfSpace(); ++i) {
                const layer& l = m.layers[i];
                const bool pinched = i >= c.refractor && x > c.ends;
                if (l.forwardSpeed > 0 && !pinched)
                    expected = std::min(expected, l.forwardIntercept + x / l.forwardSpeed);
            }
            (x > c.ends ? beyond : before)++;
            if (expected == noArrivalTime)
                EXPECT_EQ(m.phones[g].firstRefractionTime, noArrivalTime) << c.name << ", x = " << x;
            else
                EXPECT_NEAR(m.phones[g].firstRefractionTime, expected, 1e-15) << c.name << ", x = " << x;
        }
        EXPECT_GT(before, 0) << c.name;
        if (c.ends < 1e300) {
            EXPECT_GT(beyond, 0) << c.name;
        }
    }
}

TEST(HeadWaves, ReverseShotThicknessesAreMeasuredFromTheDeepestBaseAbove)
{
    // Under the reverse shot (130 m out) a layer whose base has risen above
    // the deepest base over it, or above the surface, is absent, and the
    // layer below reaches up to that deepest base.  The cosines of the legs
    // are the same for both shots, so each reverse intercept is the forward
    // intercept of the same layers with the thicknesses they have there.
    struct Case {
        const char* name;
        std::initializer_list<L> layers;
        std::initializer_list<double> reverseThicknesses;
    } cases[] = {
        // Base 1 at 10 - 22.9 m, above the surface.
        {"layer 1 pinched out", {{10, 500, 10}, {10, 1000}, {9e10, 3000}}, {0, 20}},
        // Base 2 at 15 - 22.9 m, above base 1 at 10 m; base 3 at 25 m.
        {"layer 2 pinched out", {{10, 500}, {5, 1000, 10}, {10, 1500}, {9e10, 3000}}, {10, 0, 15}},
        // Bases 1 and 2 at 10 - 22.9 and 15 - 22.9 m, both above the surface.
        {"layers 1 and 2 pinched out", {{10, 500, 10}, {5, 1000, 10}, {10, 1500}, {9e10, 3000}}, {0, 0, 25}},
    };
    for (const Case& c : cases) {
        EarthModel m = makeModel(c.layers, 12, 10, 10);
        EarthModel there = m;
        int k = 1;
        for (double h : c.reverseThicknesses)
            there.layers[k++].thickness = h;
        calculateTimes(m);
        calculateTimes(there);
        for (int i = 2; i <= m.halfSpace(); ++i) {
            EXPECT_GE(m.layers[i].reverseIntercept, 0.0) << c.name << ", refractor " << i;
            EXPECT_NEAR(m.layers[i].reverseIntercept, there.layers[i].forwardIntercept, 1e-15)
                << c.name << ", refractor " << i;
        }
    }
    // Layer 2's base flat: the closed form.
    EarthModel m = makeModel({{10, 500, 10}, {10, 1000}, {9e10, 3000}}, 12, 10, 10);
    calculateTimes(m);
    EXPECT_EQ(m.layers[2].reverseIntercept, 0.0);
    EXPECT_NEAR(m.layers[3].reverseIntercept, 2 * 20 * std::cos(std::asin(1.0 / 3.0)) / 1000, 1e-15);
}

TEST(HeadWaves, RandomDippingModelsGiveNoTimeBeforeARealRay)
{
    // 2 to 4 layers, 2-22 m thick, 300-800 m/s on top and each layer 1.3 to
    // 3.3 times faster than the one above, bases dipping up to 10 degrees
    // either way; 12 to 48 geophones 1-10 m apart, the shot 0-10 m off.  No
    // first arrival comes before the straight ray at the fastest speed (nor
    // before 0), no intercept or apparent speed is below 0, and wherever
    // the layers above a refractor all have a thickness its head wave is
    // the one of the planar formulas.
    std::mt19937_64 random(35);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    int early = 0, negative = 0, wrong = 0, shown = 0, times = 0, pinchedModels = 0;
    std::string first;
    for (int model = 0; model < 2000; ++model) {
        const int geophones = 12 + static_cast<int>(random() % 37);
        const double offset = model % 4 == 0 ? 0.0 : uniform(0, 10);
        EarthModel m = makeModel({}, geophones, offset, uniform(1, 10));
        const int count = 2 + static_cast<int>(random() % 3);
        double v = uniform(300, 800), fastest = 0.0;
        for (int i = 1; i <= count; ++i) {
            layer l;
            l.thickness = i == count ? halfSpaceThickness : uniform(2, 22);
            l.velocity = v;
            l.dip = i == count ? 0.0 : uniform(-10, 10);
            m.layers.push_back(l);
            fastest = v;
            v *= uniform(1.3, 3.3);
        }
        calculateTimes(m);

        bool pinched = false;
        for (int k = 1; k < count; ++k)
            pinched |= thicknessAt(m, k, shotDistance(m)) < 0.0;
        pinchedModels += pinched;
        for (int i = 1; i <= count; ++i) {
            const layer& l = m.layers[i];
            for (double value : {l.forwardIntercept, l.reverseIntercept, l.forwardSpeed, l.reverseSpeed})
                negative += !(value >= 0.0);
        }
        for (int g = 1; g <= geophones; ++g) {
            const double x = m.phones[g].x, t = m.phones[g].firstRefractionTime;
            ++times;
            shown += t != noArrivalTime;
            if (!(t >= 0.0 && t >= x / fastest) && early++ == 0)
                first = "model " + std::to_string(model) + ", x = " + std::to_string(x) + ": " + std::to_string(t) +
                        " s";
            double expected = noArrivalTime;
            for (int i = 2; i <= count; ++i) {
                const layer& l = m.layers[i];
                if (l.forwardSpeed > 0.0 && layersAboveHold(m, i, x))
                    expected = std::min(expected, l.forwardIntercept + x / l.forwardSpeed);
            }
            wrong += expected == noArrivalTime ? t != noArrivalTime : !(std::abs(t - expected) <= 1e-12 * expected);
        }
    }
    EXPECT_EQ(early, 0) << "of " << times << " first arrivals; first: " << first;
    EXPECT_EQ(negative, 0);
    EXPECT_EQ(wrong, 0);
    // Neither vacuous nor all flat.
    EXPECT_GT(shown, times * 3 / 4);
    EXPECT_GT(pinchedModels, 100);
}

// ---------------------------------------------------------------------------
// Reflections by ray shooting

TEST(ReflectTime, OneLayerIsTheStraightRay)
{
    for (double x : {0.0, 7.0, 100.0, 5000.0}) {
        EarthModel m = atDistance({{10, 500}, {9e10, 2000}}, x);
        const double exact = 2 * std::sqrt(100.0 + x * x / 4) / 500.0;
        EXPECT_NEAR(reflectTime(m, 2, 1), exact, 1e-10 * exact) << x;
    }
    EarthModel m = atDistance({{0, 500}, {9e10, 2000}}, 30.0);
    EXPECT_EQ(reflectTime(m, 2, 1), 0.0);
}

TEST(ReflectTime, ZeroOffsetIsTheVerticalTime)
{
    EarthModel m = atDistance({{10, 500}, {20, 1500}, {30, 2500}, {9e10, 3500}}, 0.0);
    EXPECT_NEAR(reflectTime(m, 2, 1), 0.04, 1e-15);
    EXPECT_NEAR(reflectTime(m, 3, 1), 0.04 + 40.0 / 1500, 1e-15);
    EXPECT_NEAR(reflectTime(m, 4, 1), 0.04 + 40.0 / 1500 + 60.0 / 2500, 1e-15);
}

TEST(ReflectTime, WorkedExamples)
{
    const std::initializer_list<L> layers = {{10, 500}, {20, 1500}, {30, 2500}, {9e10, 3500}};
    EXPECT_EQ(fmt(reflectTime(atDistance(layers, 500.0), 4, 1), "0.0000"), "0.2624");
    EXPECT_EQ(fmt(reflectTime(atDistance(layers, 100.0), 3, 1), "0.0000"), "0.1099");
}

TEST(ReflectTime, CloseToTheExactRay)
{
    const std::vector<std::vector<L>> models = {
        {{10, 500}, {20, 1500}, {30, 2500}, {9e10, 3500}},
        {{30, 2500}, {20, 1500}, {10, 500}, {9e10, 3500}},
        {{5, 300}, {50, 1800}, {2, 4000}, {40, 2200}, {9e10, 5000}},
    };
    for (std::size_t mi = 0; mi < models.size(); ++mi) {
        const auto& ls = models[mi];
        for (double x : {1.0, 20.0, 80.0, 250.0, 600.0, 2000.0}) {
            EarthModel m = makeModel({}, 1, x);
            for (const L& l : ls) {
                layer y;
                y.thickness = l.thickness;
                y.velocity = l.velocity;
                m.layers.push_back(y);
            }
            for (int k = 2; k <= m.halfSpace(); ++k) {
                const std::vector<L> above(ls.begin(), ls.begin() + (k - 1));
                const double exact = exactReflection(above, x);
                EXPECT_NEAR(reflectTime(m, k, 1), exact, 0.002 * exact) << "model " << mi << " k " << k << " x " << x;
            }
        }
    }
}

TEST(ReflectTime, RandomFlatModelsLandWithinTheTolerance)
{
    // Classroom models: 1 to 6 layers of 1-50 m at 250-5000 m/s over a
    // 250-6000 m/s half-space; 24, 48 or 96 geophones; shot offset and
    // spacing 0.5-20 m.  Every time lies within 0.2 % of the exact ray.
    std::mt19937_64 random(20261217);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    Misfit misfit;
    int times = 0;
    for (int model = 0; model < 400; ++model) {
        std::vector<L> layers;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i)
            layers.push_back({uniform(1, 50), uniform(250, 5000)});
        layers.push_back({halfSpaceThickness, uniform(250, 6000)});
        const int geophones = std::array{24, 48, 96}[random() % 3];
        FlatModel f = flatModel(layers, geophones, uniform(0.5, 20), uniform(0.5, 20));
        compareWithExactRays(f, misfit);
        times += geophones * count;
    }
    EXPECT_EQ(misfit.beyondTolerance, 0) << "of " << times << " times; first: " << misfit.first;
    EXPECT_EQ(misfit.earlier, 0);
    EXPECT_LE(misfit.worst, 0.002);
}

TEST(ReflectTime, ModelsAtTheFileLimitsLandWithinTheTolerance)
{
    // Thicknesses from a nanometre to 1e12 m, speeds over 24 decades or all
    // but equal, offsets and spacings to 1e12 m: rays at the limits of double
    // precision still give finite times within 0.2 % of the exact ray.
    std::mt19937_64 random(7);
    const auto logUniform = [&](double a, double b) {
        return std::exp(std::uniform_real_distribution<double>(std::log(a), std::log(b))(random));
    };
    Misfit misfit;
    for (int model = 0; model < 300; ++model) {
        std::vector<L> layers;
        const int count = 1 + static_cast<int>(random() % 8);
        const int kind = model % 3;
        for (int i = 0; i < count; ++i) {
            const double thickness = kind == 0 ? logUniform(1e-9, 1e12) : logUniform(0.1, 1000);
            const double speed = kind == 0   ? logUniform(1e-12, 1e12)
                                 : kind == 1 ? logUniform(100, 10000)
                                             : 1000 * (1 + 1e-9 * static_cast<double>(random() % 5));
            layers.push_back({thickness, speed});
        }
        layers.push_back({halfSpaceThickness, 1000});
        FlatModel f = flatModel(layers, 30, logUniform(1e-9, 1e12), logUniform(1e-6, 1e12));
        compareWithExactRays(f, misfit);
        ASSERT_TRUE(allFinite(f.model)) << "model " << model;
    }
    EXPECT_EQ(misfit.beyondTolerance, 0) << misfit.first;
}

TEST(ReflectTime, RaysThatInterpolationAloneLeftShort)
{
    // Two layers of all but equal speed far beyond the critical distance.
    FlatModel near = flatModel({{20.78, 2643}, {14.31, 2656}, {halfSpaceThickness, 3000}}, 1, 705, 1);
    const double exact = exactReflection({{20.78, 2643}, {14.31, 2656}}, 705);
    EXPECT_EQ(fmt(exact, "0.0000"), "0.2674");
    EXPECT_NEAR(reflectTime(near.model, 3, 1), exact, 0.002 * exact);

    // A thin fast layer between slow ones: every time of the third reflector
    // is close, and so is the third layer that x-t fits of the second and
    // third reflectors give (the exact times give 811 m/s; the old times
    // 754 m/s).
    FlatModel f = flatModel({{5, 300}, {3, 3000}, {30, 1200}, {halfSpaceThickness, 4000}}, 24, 4, 4);
    Misfit misfit;
    compareWithExactRays(f, misfit);
    EXPECT_EQ(misfit.beyondTolerance, 0) << misfit.first;
    const auto fitOfSquares = [&](auto time) {
        // Least squares of t^2 on x^2: the rms velocity and the vertical time.
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        const int n = f.model.numGeophone;
        for (int g = 1; g <= n; ++g) {
            const double x2 = f.model.phones[g].x * f.model.phones[g].x, t2 = time(g) * time(g);
            sx += x2;
            sy += t2;
            sxx += x2 * x2;
            sxy += x2 * t2;
        }
        const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        return std::pair{1 / std::sqrt(slope), std::sqrt((sy - slope * sx) / n)};
    };
    const auto thirdLayer = [&](auto time2, auto time3) {
        const auto [V2, T2] = fitOfSquares(time2);
        const auto [V3, T3] = fitOfSquares(time3);
        return dixCalc(V2, V3, T2, T3).value().velocity;
    };
    const auto above = [&](int k) { return std::vector<L>(f.layers.begin(), f.layers.begin() + k); };
    const double exactVelocity = thirdLayer([&](int g) { return exactReflection(above(2), f.model.phones[g].x); },
                                            [&](int g) { return exactReflection(above(3), f.model.phones[g].x); });
    EXPECT_EQ(fmt(exactVelocity, "0"), "811");
    const double velocity = thirdLayer([&](int g) { return f.model.phones[g].reflectionTime[2]; },
                                       [&](int g) { return f.model.phones[g].reflectionTime[3]; });
    EXPECT_NEAR(velocity, exactVelocity, 0.01 * exactVelocity);
}

TEST(ReflectTime, FarBeyondTheCriticalDistance)
{
    // The ray hugs the critical angle of the fast layer: times stay finite,
    // grow with offset and never beat the fastest layer.
    // First a thin fast layer, then a fast layer that is also the reference.
    for (int fastIsReference = 0; fastIsReference <= 1; ++fastIsReference) {
        double last = 0.0;
        for (double x : {1e3, 1e4, 1e5, 1e6, 1e8, 1e10, 1e12}) {
            EarthModel m = fastIsReference ? atDistance({{10, 500}, {50, 4000}, {9e10, 5000}}, x)
                                           : atDistance({{10, 500}, {5, 4000}, {20, 1500}, {9e10, 5000}}, x);
            const double t = reflectTime(m, m.halfSpace(), 1);
            ASSERT_TRUE(std::isfinite(t)) << x;
            EXPECT_GT(t, last) << x;
            EXPECT_GT(t, 0.999 * x / 4000) << x;
            EXPECT_LT(t, 1.01 * x / 4000 + 0.2) << x;
            last = t;
        }
    }
}

TEST(ReflectTime, LayersWithoutThicknessTakeNoPart)
{
    // A zero-thickness layer anywhere above the reflector, the fastest one
    // included (which would leave the half offset bounded), gives the same
    // time as the model without it.
    const double offsets[] = {0.0, 15.0, 120.0, 900.0, 40000.0};
    for (double x : offsets) {
        const double plain2 = reflectTime(atDistance({{10, 500}, {20, 1500}, {9e10, 2500}}, x), 3, 1);
        const double plain3 = reflectTime(atDistance({{10, 500}, {20, 1500}, {30, 2500}, {9e10, 3000}}, x), 4, 1);
        EXPECT_EQ(reflectTime(atDistance({{0, 6000}, {10, 500}, {20, 1500}, {9e10, 2500}}, x), 4, 1), plain2) << x;
        EXPECT_EQ(reflectTime(atDistance({{10, 500}, {0, 6000}, {20, 1500}, {9e10, 2500}}, x), 4, 1), plain2) << x;
        EXPECT_EQ(reflectTime(atDistance({{10, 500}, {20, 1500}, {0, 9000}, {30, 2500}, {0, 1}, {9e10, 3000}}, x),
                              6, 1),
                  plain3)
            << x;
        // Nothing but zero thicknesses above: the reflector is at the surface.
        EXPECT_EQ(reflectTime(atDistance({{0, 500}, {0, 6000}, {9e10, 2500}}, x), 3, 1), 0.0) << x;
    }
}

TEST(ReflectTime, FullComputationGivesTheSameTimes)
{
    // The whole computation prepares the layers once for all geophones; a
    // single call must give the very same numbers.
    EarthModel m = makeModel({{10, 500}, {0, 9000}, {20, 1500}, {5, 0}, {30, 2500}, {9e10, 3500}}, 12, -15, 40);
    calculateTimes(m);
    for (int g = 1; g <= 12; ++g)
        for (int k = 2; k <= m.halfSpace(); ++k)
            EXPECT_EQ(m.phones[g].reflectionTime[k - 1], reflectTime(m, k, g)) << g << " " << k;
    EXPECT_EQ(m.phones[1].reflectionTime[4], noArrivalTime) << "below the layer without speed";
    EXPECT_EQ(reflectTime(m, 1, 1), noArrivalTime);
    EXPECT_EQ(reflectTime(m, 2, 13), noArrivalTime);
}

TEST(CalculateTimes, AnyNumberOfThreadsGivesTheSameNumbers)
{
    // Dipping layers, a layer without thickness and one faster than the one
    // below: every path of the computation, on 1000 geophones.
    const auto model = [] {
        EarthModel m = makeModel({{12, 400, 2}, {0, 9000}, {30, 1800, -1.5}, {25, 1200}, {40, 2600, 0.5},
                                  {60, 3100}, {9e10, 4200}},
                                 1000, -20, 7.5);
        return m;
    };
    EarthModel one = model();
    calculateTimes(one, 1);
    for (int threads : {2, 3, 7, 64, 5000}) {
        EarthModel many = model();
        calculateTimes(many, threads);
        ASSERT_EQ(many.phones.size(), one.phones.size());
        for (int g = 1; g <= one.numGeophone; ++g) {
            const geophone& a = one.phones[g];
            const geophone& b = many.phones[g];
            ASSERT_EQ(b.reflectionTime, a.reflectionTime) << threads << " threads, geophone " << g;
            ASSERT_EQ(b.reflectionCoeff, a.reflectionCoeff) << threads << " threads, geophone " << g;
            for (auto field : {&geophone::firstRefractionTime, &geophone::directWaveTime, &geophone::airwavetime,
                               &geophone::groundrolltime})
                ASSERT_EQ(b.*field, a.*field) << threads << " threads, geophone " << g;
        }
        for (int i = 1; i <= one.halfSpace(); ++i) {
            EXPECT_EQ(many.layers[i].forwardIntercept, one.layers[i].forwardIntercept);
            EXPECT_EQ(many.layers[i].forwardSpeed, one.layers[i].forwardSpeed);
        }
    }
    // The program's own choice gives the same numbers again.
    EarthModel chosen = model();
    calculateTimes(chosen);
    EXPECT_EQ(chosen.phones[777].reflectionTime, one.phones[777].reflectionTime);
}

TEST(CalculateTimes, SmallModelsStayOnOneThread)
{
    EXPECT_EQ(calculationThreads(makeModel({{10, 500}, {9e10, 1500}}, 24)), 1);
    EXPECT_EQ(calculationThreads(makeModel({{10, 500}, {10, 700}, {10, 900}, {10, 1100}, {9e10, 1500}}, 96)), 1);
    EarthModel large = makeModel({{10, 500}, {10, 700}, {10, 900}, {10, 1100}, {9e10, 1500}}, 20000);
    const int threads = calculationThreads(large);
    EXPECT_GE(threads, 1);
    EXPECT_LE(threads, static_cast<int>(std::max(1U, std::thread::hardware_concurrency())));
    EarthModel none = makeModel({{9e10, 1500}}, 0);
    EXPECT_EQ(calculationThreads(none), 1);
    calculateTimes(none, 4);   // no geophone: nothing to share, nothing breaks
}

TEST(CalculateTimes, ReportsProgressAndStopsWhenAsked)
{
    const auto model = [] { return makeModel({{10, 500}, {20, 900}, {30, 1400}, {9e10, 2000}}, 300); };
    EarthModel plain = model();
    calculateTimes(plain, 1);
    for (int threads : {1, 4}) {
        // Run to its end: every geophone counted, the same numbers.
        EarthModel m = model();
        CalculationProgress progress;
        EXPECT_TRUE(calculateTimes(m, threads, progress));
        EXPECT_EQ(progress.done, 300);
        EXPECT_EQ(m.phones[300].reflectionTime, plain.phones[300].reflectionTime);

        // Asked to stop: it ends at once and says so.
        EarthModel stopped = model();
        CalculationProgress stop;
        stop.stop = true;
        EXPECT_FALSE(calculateTimes(stopped, threads, stop));
        EXPECT_EQ(stop.done, 0);
    }
    EXPECT_EQ(calculationWork(makeModel({{10, 500}, {9e10, 2000}}, 1000)), 4000);
    EXPECT_EQ(calculationWork(makeModel({{9e10, 2000}}, 0)), 0);
}

TEST(ReflectTime, NegativeOffsetIsItsMirrorImage)
{
    const std::initializer_list<L> layers = {{10, 500}, {20, 1500}, {30, 2500}, {9e10, 3500}};
    for (double x : {5.0, 150.0, 3000.0})
        for (int k = 2; k <= 4; ++k)
            EXPECT_EQ(reflectTime(atDistance(layers, -x), k, 1), reflectTime(atDistance(layers, x), k, 1));
}

// ---------------------------------------------------------------------------
// Layer from two reflector fits

TEST(DixCalc, IntervalVelocityAndThickness)
{
    struct Case {
        double Va, Vb, Ta, Tb;
        double velocity, thickness;
    } cases[] = {
        {1000, std::sqrt((1000.0 * 1000 * 0.2 + 2000.0 * 2000 * 0.15) / 0.35), 0.2, 0.35, 2000, 150},
        {1000, 1000, 0.1, 0.3, 1000, 100},
        {1000, 1200, 0.3, 0.1, 883.1761, -88.3176},   // wrong order: the caller rejects it
    };
    for (const Case& c : cases) {
        auto l = dixCalc(c.Va, c.Vb, c.Ta, c.Tb);
        ASSERT_TRUE(l) << c.Tb;
        EXPECT_NEAR(l->velocity, c.velocity, 1e-4) << c.Tb;
        EXPECT_NEAR(l->thickness, c.thickness, 1e-4) << c.Tb;
        EXPECT_EQ(l->dip, 0.0);
        EXPECT_EQ(l->forwardIntercept, 0.0);
        EXPECT_EQ(l->forwardSpeed, 0.0);
    }
    auto rounded = dixCalc(1000, 1511.86, 0.2, 0.35);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(fmt(rounded->velocity, "0"), "2000");
    EXPECT_EQ(fmt(rounded->thickness, "0"), "150");
}

TEST(DixCalc, NothingWithoutARealFiniteLayer)
{
    EXPECT_FALSE(dixCalc(2000, 1000, 0.1, 0.2)) << "imaginary velocity";
    EXPECT_FALSE(dixCalc(1000, 1000, 0.2, 0.2)) << "equal times, 0 / 0";
    EXPECT_FALSE(dixCalc(1000, 1500, 0.2, 0.2)) << "equal times, positive over 0";
    EXPECT_FALSE(dixCalc(1500, 1000, 0.2, 0.2)) << "equal times, negative over 0";
    EXPECT_FALSE(dixCalc(1e300, 1e300, 0.1, 0.3)) << "overflow";
    EXPECT_FALSE(dixCalc(std::numeric_limits<double>::quiet_NaN(), 1000, 0.1, 0.3));
}
