#include "core/printlayout.h"

#include <gtest/gtest.h>

namespace {

double ratio(const PlotRect& r)
{
    return double(r.x_top - r.x_bottom) / double(r.y_bottom - r.y_top);
}

} // namespace

TEST(PrintPageLayout, WidthLimitedWithAxisLabels)
{
    // A wide screen plot on a 300 dpi page: the width decides the factor.
    const PlotRect screen{44, 452, 14, 245};
    const PageMeasures page{3150, 37, 150, 44, 0, 2400, 300};
    auto r = printPageLayout(screen, true, page);
    ASSERT_TRUE(r);
    // Room for "-0.00" and for the turned vertical title: [25 + 150 + 44].
    EXPECT_EQ(r->x_bottom, 219);
    EXPECT_EQ(r->x_top, 2385);                   // the right limit less 15
    EXPECT_EQ(r->y_top, 57);                     // [37 + 20.83]
    // The factor (2385 - 219) / 408 times the screen height 231, from the top.
    EXPECT_EQ(r->y_bottom, 57 + int(2166.0 / 408 * 231));
    EXPECT_NEAR(ratio(*r), 408.0 / 231, 408.0 / 231 * 0.002);

    // Without the title's room the plot starts further left and is wider.
    PageMeasures noTitle = page;
    noTitle.labelHeight = 0;
    auto bare = printPageLayout(screen, true, noTitle);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->x_bottom, 175);
    EXPECT_EQ(bare->x_top, 2385);
}

TEST(PrintPageLayout, ScreenProportionsAtEveryResolution)
{
    // Letter paper less margins, at 300, 600 and 1200 dpi; a wide plot, a
    // tall one and a square one keep the screen's width to height.
    const PlotRect plots[] = {{44, 452, 14, 245}, {30, 130, 10, 410}, {40, 300, 20, 280}};
    for (int dpi : {300, 600, 1200}) {
        const double s = dpi / 72.0;
        const PageMeasures page{10.0 * dpi, 11 * s, 36 * s, 13 * s, 0, int(7.5 * dpi), dpi};
        for (const PlotRect& screen : plots) {
            auto r = printPageLayout(screen, true, page);
            ASSERT_TRUE(r) << dpi;
            const double want = double(screen.x_top - screen.x_bottom) / (screen.y_bottom - screen.y_top);
            EXPECT_NEAR(ratio(*r), want, want * 0.005) << dpi << " dpi, screen height " << screen.y_bottom;
            // Wholly on the page, with the graph title's baseline A + 35
            // points below the plot and a further ascent for its descent.
            EXPECT_GE(r->x_bottom, 0);
            EXPECT_LE(r->x_top, page.right - 15);
            EXPECT_GT(r->y_top, 0);
            EXPECT_LE(r->y_bottom + page.ascent + 35 * s + page.ascent, page.height + 1);
        }
    }
}

TEST(PrintPageLayout, WithoutAxisLabelsAndTallPlots)
{
    const PageMeasures page{3150, 37, 150, 44, 0, 2400, 300};
    auto wide = printPageLayout(PlotRect{0, 450, 14, 291}, false, page);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->x_bottom, 15);
    EXPECT_EQ(wide->x_top, 2385);  // right - 15

    // A tall plot: the height decides and the width is centred.
    const PlotRect tall{0, 100, 0, 400};
    auto r = printPageLayout(tall, false, page);
    ASSERT_TRUE(r);
    const double f = (3150 - (37 + 300 * 5 / 72.0) - (2 * 37 + 35 * 300 / 72.0)) / 400.0;
    const int off = int((2370 - 100 * f) / 2);
    EXPECT_GT(off, 0);
    EXPECT_EQ(r->x_bottom, 15 + off);
    EXPECT_EQ(r->x_top, 15 + off + int(100 * f));
    EXPECT_EQ(r->y_bottom, r->y_top + int(400 * f));

    // The left limit moves both edges.
    PageMeasures shifted = page;
    shifted.left = 100;
    auto s = printPageLayout(PlotRect{0, 450, 14, 291}, false, shifted);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x_bottom, 115);
    EXPECT_EQ(s->x_top, 2385);
}

TEST(PrintPageLayout, NothingToScaleOrNoRoom)
{
    const PageMeasures page{3150, 37, 150, 44, 0, 2400, 300};
    EXPECT_FALSE(printPageLayout(PlotRect{0, 0, 0, 0}, true, page));      // never laid out
    EXPECT_FALSE(printPageLayout(PlotRect{10, 5, 20, 100}, true, page));  // inverted
    const PageMeasures tiny{40, 37, 150, 44, 0, 2400, 300};
    EXPECT_FALSE(printPageLayout(PlotRect{44, 452, 14, 245}, true, tiny));
}
