/*
 * Checks that MakeDataText writes a title, a level line and one tabbed row per point flagged 1 or
 * 2, skipping 0.
 */
#include "core/datatext.h"

#include <gtest/gtest.h>

TEST(MakeDataText, HeaderOnlyWithoutShownPoints)
{
    EXPECT_EQ(MakeDataText("Model Crosssection", "", {0.0}, {0.0}, {0}), "Model Crosssection\rLevel\t\r");
    EXPECT_EQ(MakeDataText("T", "", {0.0, 1, 2}, {0.0, 3, 4}, {0, 0, 0}), "T\rLevel\t\r");
}

TEST(MakeDataText, ShownAndSelectedPointsInIndexOrder)
{
    // Noise in the 17th digit must not reach the text: 215.00000000000003 comes out as 215.
    const std::vector<double> x{0, 0.0452, 9e10, 215.00000000000003, -1.5};
    const std::vector<double> y{0, 1, 2, 3, 4.0000005000000005};
    const std::vector<std::int32_t> vis{0, 1, 0, 2, 1};
    EXPECT_EQ(MakeDataText("Seismograms", "view", x, y, vis),
              "Seismograms\rLevel\tview\r"
              "\t0.0452\t1\r"
              "\t215\t3\r"
              "\t-1.5\t4.0000005\r");
}
