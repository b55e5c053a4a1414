#include "core/numbers.h"
#include "core/picktable.h"
#include "pickfixture.h"

#include <gtest/gtest.h>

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
