// The cross-section of a model: ranges, titles, marks, layer corners, hues
// and labels, in metres and kilometres, and the models it cannot draw as
// they stand.

#include "core/crosssection.h"
#include "core/fitreport.h"
#include "core/utilities.h"
#include "modelsamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Corners = std::vector<std::pair<double, double>>;

// A dip in radians as the program turns it: 3.141592635 for pi, multiplied
// first.
double radians(double degrees)
{
    return degrees * 3.141592635 / 180;
}

// Corners are compared in order, so the same outline begun at another corner fails. ASSERT_EQ
// leaves only this helper: a wrong count stops before the loop can index past the end of actual,
// while the calling test goes on with its next line.
void expectCorners(const Corners& actual, const Corners& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << "corner " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << "corner " << i;
    }
}

// The number of significant digits is shared by the whole program and shapes the labels. It is put
// back to 3 around each test because one test raises it to 4, which would otherwise carry over
// into whatever runs next.
class CrossSectionTest : public ::testing::Test {
protected:
    void SetUp() override { Utilities::significantDigits = 3; }
    void TearDown() override { Utilities::significantDigits = 3; }
};

} // namespace

TEST_F(CrossSectionTest, HalfSpaceAloneIsTenUnitsDeep)
{
    // The reverse shot at 110 m ends the distance axis. With no thickness to go by, the depth is
    // the default 10 m and a tenth more, 10 * 1.1 = 11, negative because y grows upwards.
    const CrossSection s = buildCrossSection(layeredModel({{0, 8000, 0}}), 1, 1);
    EXPECT_DOUBLE_EQ(s.x_Min, 0);
    EXPECT_DOUBLE_EQ(s.x_Max, 110);
    EXPECT_DOUBLE_EQ(s.y_Min, -11);
    EXPECT_DOUBLE_EQ(s.y_Max, 0);
    ASSERT_EQ(s.layers.size(), 1u);
    expectCorners(s.layers[0].corners, {{0, 0}, {110, 0}, {110, -11}, {0, -11}});
    EXPECT_EQ(s.layers[0].label, "8000 m/s");
}

TEST_F(CrossSectionTest, LevelLayersInMetresAndKilometres)
{
    const EarthModel m = layeredModel({{10, 500, 0}, {20, 1500, 0}, {0, 3000, 0}});
    // The second argument divides distances and the third divides speeds, each with its own unit
    // text, so 1, 1 means metres and m/s.
    const CrossSection s = buildCrossSection(m, 1, 1);
    EXPECT_EQ(s.X_Label, "Distance (m)");
    EXPECT_EQ(s.Y_Label, "Depth (m)");
    // The deepest base is at 10 + 20 = 30 m and the section goes a tenth deeper, to 33, which
    // leaves a band for the half-space.
    EXPECT_DOUBLE_EQ(s.y_Min, -33);
    ASSERT_EQ(s.layers.size(), 3u);
    expectCorners(s.layers[0].corners, {{0, 0}, {110, 0}, {110, -10}, {0, -10}});
    expectCorners(s.layers[1].corners, {{0, -10}, {110, -10}, {110, -30}, {0, -30}});
    expectCorners(s.layers[2].corners, {{0, -30}, {110, -30}, {110, -33}, {0, -33}});

    const CrossSection km = buildCrossSection(m, 1000, 1000);
    EXPECT_EQ(km.X_Label, "Distance (km)");
    EXPECT_EQ(km.Y_Label, "Depth (km)");
    EXPECT_DOUBLE_EQ(km.x_Max, 0.11);
    EXPECT_NEAR(km.y_Min, -0.033, 1e-15);
    expectCorners(km.layers[1].corners, {{0, -0.01}, {0.11, -0.01}, {0.11, -0.03}, {0, -0.03}});
    expectCorners(km.layers[2].corners, {{0, -0.03}, {0.11, -0.03}, {0.11, -0.033}, {0, -0.033}});
    // Three significant digits keep their trailing zeros: 500 / 1000 is written 0.500 and 3000 /
    // 1000 is written 3.00.
    EXPECT_EQ(km.layers[0].label, "0.500 km/s");
    EXPECT_EQ(km.layers[2].label, "3.00 km/s");
}

TEST_F(CrossSectionTest, DippingLayersRunFromTheirBaseAtTheShotToTheirBaseAtTheFarEnd)
{
    // 10 m at 500 m/s dipping 2 degrees, 20 m at 1500 m/s dipping -3 degrees.
    const CrossSection s = buildCrossSection(layeredModel({{10, 500, 2}, {20, 1500, -3}, {0, 3000, 0}}), 1, 1);
    // A positive dip lifts the base towards the far end and a negative one lowers it: g1 = 10 -
    // 3.84 = 6.16 and g2 = 30 + 5.76 = 35.76. Each base starts from the summed thicknesses at the
    // shot and tilts by its own dip alone.
    const double g1 = 10 - 110 * std::tan(radians(2));
    const double g2 = 10 + 20 + 110 * std::tan(radians(3));
    EXPECT_NEAR(s.y_Min, -1.1 * g2, 1e-12);
    ASSERT_EQ(s.layers.size(), 3u);
    expectCorners(s.layers[0].corners, {{0, 0}, {110, 0}, {110, -g1}, {0, -10}});
    expectCorners(s.layers[1].corners, {{0, -10}, {110, -g1}, {110, -g2}, {0, -30}});
    expectCorners(s.layers[2].corners, {{0, -30}, {110, -g2}, {110, -1.1 * g2}, {0, -1.1 * g2}});
    EXPECT_EQ(s.layers[1].label, "1500 m/s");
}

TEST_F(CrossSectionTest, GeophonesAndShotsAreMarkedOnTheSurface)
{
    const CrossSection s = buildCrossSection(layeredModel({{0, 8000, 0}}), 1, 1);
    ASSERT_EQ(s.xd_Data.size(), 13u);  // 12 marks from index 1
    for (int g = 1; g <= 10; ++g) {
        EXPECT_DOUBLE_EQ(s.xd_Data[g], 10.0 * g);
        EXPECT_EQ(s.shape[g], 7);
    }
    EXPECT_DOUBLE_EQ(s.xd_Data[11], 0);
    EXPECT_DOUBLE_EQ(s.xd_Data[12], 110);
    EXPECT_EQ(s.shape[11], 3);
    EXPECT_EQ(s.shape[12], 3);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_DOUBLE_EQ(s.yd_Data[i], 0);
        EXPECT_EQ(s.pt_vis[i], 1);
        EXPECT_LE(s.xd_err[i], 0);  // no error bars
        EXPECT_LE(s.yd_err[i], 0);
    }
    EXPECT_EQ(s.pt_vis[0], 0);

    // In kilometres the marks shrink with the distances.
    const CrossSection km = buildCrossSection(layeredModel({{0, 8000, 0}}), 1000, 1);
    EXPECT_DOUBLE_EQ(km.xd_Data[3], 0.03);
    EXPECT_DOUBLE_EQ(km.xd_Data[12], 0.11);
}

TEST_F(CrossSectionTest, SpreadLength)
{
    struct Case {
        int geophones;
        double offset, spacing;
        double length;       // drawn
        double reverseShot;  // where its mark stands
    };
    for (const Case& c : {Case{10, 10, 10, 110, 110},
                          // a negative offset counts as none
                          Case{10, -5, 10, 90, 90},
                          // one geophone at the shot: the section keeps a width
                          Case{1, 0, 10, 10, 0}, Case{1, -3, 10, 10, 0}}) {
        // The length is offset + (geophones - 1) * spacing + offset: 10 + 90 + 10 = 110, or 90
        // when a negative offset counts as 0. One geophone at the shot gives 0, so the section is
        // drawn 10 wide while the reverse shot's mark stays at 0.
        const EarthModel m = layeredModel({{5, 500, 0}, {0, 2000, 0}}, c.geophones, c.offset, c.spacing);
        const CrossSection s = buildCrossSection(m, 1, 1);
        EXPECT_DOUBLE_EQ(s.x_Max, c.length) << c.geophones << " " << c.offset;
        EXPECT_DOUBLE_EQ(s.xd_Data[std::size_t(c.geophones) + 2], c.reverseShot);
        EXPECT_GT(s.x_Max, s.x_Min);
        expectCorners(s.layers[0].corners, {{0, 0}, {c.length, 0}, {c.length, -5}, {0, -5}});
    }
}

TEST_F(CrossSectionTest, LabelsFollowTheSpeedUnitAndSignificantDigits)
{
    const EarthModel m = layeredModel({{10, 1234.5, 0}, {0, 8000, 0}});
    EXPECT_EQ(buildCrossSection(m, 1, 1).layers[0].label, "1230 m/s");
    EXPECT_EQ(buildCrossSection(m, 1, 1000).layers[0].label, "1.23 km/s");
    // The digits are read when the section is built, so the same model gives a new label: 1234.5
    // becomes 1235 where three digits gave 1230.
    Utilities::significantDigits = 4;
    EXPECT_EQ(buildCrossSection(m, 1, 1).layers[0].label, "1235 m/s");
}

TEST(LayerHue, TenthsThatNeighboursDoNotShare)
{
    // No two adjacent entries are equal, so touching layers differ in hue, but hues do come back:
    // layers 14 to 20 repeat layers 1 to 7.
    const double expected[] = {0.2, 0.4, 0.6, 0.9, 0.1, 0.3, 0.6, 0.8, 0.0, 0.3,
                               0.5, 0.7, 0.0, 0.2, 0.4, 0.6, 0.9, 0.1, 0.3, 0.6};
    for (int i = 1; i <= 20; ++i)
        EXPECT_DOUBLE_EQ(layerHue(i), expected[i - 1]) << "layer " << i;
    // layerHue counts layers from 1 and the section's list counts from 0, so entry 2 is layer 3.
    const CrossSection s = buildCrossSection(layeredModel({{1, 1, 0}, {1, 1, 0}, {0, 1, 0}}), 1, 1);
    EXPECT_DOUBLE_EQ(s.layers[2].hue, 0.6);
}

TEST_F(CrossSectionTest, SteepDipsAreCutToTheSection)
{
    // The first base rises through the surface at 10 / tan(30) = 17.32 m:
    // beyond it the layer is gone and the half-space reaches the surface.
    const double rise = 10 / std::tan(radians(30));
    const CrossSection s = buildCrossSection(layeredModel({{10, 500, 30}, {0, 3000, 0}}), 1, 1);
    // At the far end the base would lie at 10 - 110 * tan(30) = -53.5 m, above the surface, so the
    // 10 m at the shot is the deepest point and sets the depth.
    EXPECT_DOUBLE_EQ(s.y_Min, -11);
    ASSERT_EQ(s.layers.size(), 2u);
    expectCorners(s.layers[0].corners, {{0, 0}, {rise, 0}, {0, -10}});
    expectCorners(s.layers[1].corners, {{0, -10}, {rise, 0}, {110, 0}, {110, -11}, {0, -11}});

    // Bases far beyond both edges of the depth range, and a vertical dip.
    for (const double dip : {-80.0, 60.0, 89.999, 90.0, -90.0}) {
        const CrossSection v = buildCrossSection(layeredModel({{10, 500, dip}, {20, 1500, -dip}, {0, 3000, 0}}), 1, 1);
        for (const SectionLayer& l : v.layers)
            for (const auto& [x, y] : l.corners) {
                EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << dip;
                EXPECT_GE(x, v.x_Min);
                EXPECT_LE(x, v.x_Max);
                // y_Min is negative, so the slack is a billionth of the section's depth, allowed
                // below the bottom for rounding. The surface gets no slack.
                EXPECT_GE(y, v.y_Min - 1e-9 * -v.y_Min) << dip;
                EXPECT_LE(y, v.y_Max) << dip;
            }
    }
}

TEST_F(CrossSectionTest, ZeroThicknessLayersStayFiniteAndInOrder)
{
    // A layer of no thickness is a line; all layers of no thickness leave
    // the default depth.
    const EarthModel m = layeredModel({{10, 500, 0}, {0, 700, 0}, {20, 1500, 0}, {0, 3000, 0}});
    const CrossSection s = buildCrossSection(m, 1, 1);
    expectCorners(s.layers[1].corners, {{0, -10}, {110, -10}, {110, -10}, {0, -10}});
    expectCorners(s.layers[2].corners, {{0, -10}, {110, -10}, {110, -30}, {0, -30}});

    const CrossSection none = buildCrossSection(layeredModel({{0, 500, 0}, {0, 3000, 0}}), 1, 1);
    EXPECT_DOUBLE_EQ(none.y_Min, -11);
    for (const SectionLayer& l : none.layers)
        for (const auto& [x, y] : l.corners)
            EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

TEST_F(CrossSectionTest, ModelsThatCannotBeDrawnThrow)
{
    EarthModel missingPhones = layeredModel({{0, 8000, 0}});
    missingPhones.numGeophone = 12;  // two more than there are records
    EXPECT_THROW(buildCrossSection(missingPhones, 1, 1), std::out_of_range);

    EarthModel noLayers = layeredModel({{0, 8000, 0}});
    noLayers.layers.clear();
    EXPECT_THROW(buildCrossSection(noLayers, 1, 1), std::out_of_range);

    // Infinity arrives in three ways: as a thickness, as a sum (1e308 + 1e308 passes the largest
    // double, about 1.8e308, though each term is finite), and as the geophone spacing.
    EXPECT_THROW(buildCrossSection(layeredModel({{INFINITY, 500, 0}, {0, 3000, 0}}), 1, 1), std::domain_error);
    EXPECT_THROW(buildCrossSection(layeredModel({{1e308, 500, 0}, {1e308, 900, 0}, {0, 3000, 0}}), 1, 1),
                 std::domain_error);
    EXPECT_THROW(buildCrossSection(layeredModel({{0, 8000, 0}}, 10, 10, INFINITY), 1, 1), std::domain_error);
}
