#include "core/printlayout.h"

#include <gtest/gtest.h>

TEST(PrintPageLayout, WidthLimitedWithAxisLabels)
{
    // A wide screen plot on a 300 dpi page: the width decides the factor.
    const PlotRect screen{44, 452, 14, 245};
    const PageMeasures page{3150, 37, 150, 44, 0, 2400, 300};
    auto r = printPageLayout(screen, true, page);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->y_top, 57);                     // [37 + 20.83]
    EXPECT_EQ(r->y_bottom, 1018);                // [5.4167 x (245 - 57)]
    EXPECT_NEAR(r->x_top, 2210, 1);              // 2400 - 15 - 25 - 150
    // Room for "-0.00" and for the turned vertical title: [25 + 150 + 44].
    EXPECT_EQ(r->x_bottom, 219);

    // The title's room moves only the left edge.
    PageMeasures noTitle = page;
    noTitle.labelHeight = 0;
    auto bare = printPageLayout(screen, true, noTitle);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->x_bottom, 175);
    EXPECT_EQ((PlotRect{r->x_bottom - 44, r->x_top, r->y_top, r->y_bottom}), *bare);
}

TEST(PrintPageLayout, WithoutAxisLabelsAndTallPlots)
{
    const PageMeasures page{3150, 37, 150, 44, 0, 2400, 300};
    auto wide = printPageLayout(PlotRect{0, 450, 14, 291}, false, page);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->x_bottom, 15);
    EXPECT_NEAR(wide->x_top, 2370, 1);  // right - 30 - left

    // A tall plot: the height decides and the width is centred.
    const PlotRect tall{0, 100, 0, 400};
    auto r = printPageLayout(tall, false, page);
    ASSERT_TRUE(r);
    const double f = (3150 - 3 * 37 - 100) / 400.0;
    const int off = int((2370 - 100 * f) / 2);
    EXPECT_EQ(r->x_bottom, 15 + off);
    EXPECT_EQ(r->x_top, int(100 * f + off));
    EXPECT_GT(off, 0);

    // Left limit moves both edges.
    PageMeasures shifted = page;
    shifted.left = 100;
    auto s = printPageLayout(PlotRect{0, 450, 14, 291}, false, shifted);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x_bottom, 115);
}

TEST(PrintPageLayout, NothingToScaleOrNoRoom)
{
    const PageMeasures page{3150, 37, 150, 44, 0, 2400, 300};
    EXPECT_FALSE(printPageLayout(PlotRect{0, 0, 0, 0}, true, page));      // never laid out
    EXPECT_FALSE(printPageLayout(PlotRect{10, 5, 20, 100}, true, page));  // inverted
    const PageMeasures tiny{40, 37, 150, 44, 0, 2400, 300};
    EXPECT_FALSE(printPageLayout(PlotRect{44, 452, 14, 245}, true, tiny));
}
