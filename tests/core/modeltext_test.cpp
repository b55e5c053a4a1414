/*
 * Tests the texts and column widths used to print a model: the lines about the spread, the list as
 * tab-separated text, and a width string turned into pixels. Each result is compared whole with a
 * fixed input's expected value.
 */
#include "core/modeltext.h"

#include "listsample.h"

#include <gtest/gtest.h>

TEST(ModelPrintText, SpreadLinesFollowTheDistanceUnit)
{
    // Three significant digits give 10.0 and -5.00. The guard needs a name: an unnamed one would
    // restore the old setting at the end of its own statement.
    DigitsGuard digits(3);
    EXPECT_EQ(geophoneLine(10, 10, 1), "10 geophones spaced 10.0 meters apart");
    EXPECT_EQ(shotsLine(10, 1), "Shots 10.0 meters from end geophones");
    EXPECT_EQ(geophoneLine(24, 10, 1000), "24 geophones spaced " + Utilities::formattedString(0.01) + " km apart");
    EXPECT_EQ(shotsLine(10, 1000), "Shots " + Utilities::formattedString(0.01) + " km from end geophones");
    EXPECT_EQ(shotsLine(-5, 1), "Shots -5.00 meters from end geophones");
}

TEST(ModelPrintText, ListTextIsTabSeparatedWithEveryColumn)
{
    ListContents l = threeColumns(2, "0,0,0");   // widths play no part
    l.rows[1][2] = {"x", true, true};            // nor do check marks
    EXPECT_EQ(listText(l), "Layer\tThickness (m)\tVelocity (m/s)\n1\t10\t500\n2\t10\tx\n");

    l.hasHeading = false;
    EXPECT_EQ(listText(l), "1\t10\t500\n2\t10\tx\n");

    ListContents empty = threeColumns(0, "");
    EXPECT_EQ(listText(empty), "Layer\tThickness (m)\tVelocity (m/s)\n");
}

TEST(ModelPrintText, ColumnWidthsArePercentagesOrShares)
{
    EXPECT_EQ(printColumnWidths("50%,25%,25%", 600), (std::vector<int>{300, 150, 150}));
    EXPECT_EQ(printColumnWidths("25,75", 600), (std::vector<int>{150, 450}));
    // The shares add up to 3, so one is 600 / 3 = 200 pixels; a bare star counts as 0.
    EXPECT_EQ(printColumnWidths("1*,2*,*", 600), (std::vector<int>{200, 400, 0}));
    EXPECT_EQ(printColumnWidths("33.3%", 100), (std::vector<int>{33}));   // whole pixels, truncated
    EXPECT_EQ(printColumnWidths("", 600), (std::vector<int>{0}));
}
