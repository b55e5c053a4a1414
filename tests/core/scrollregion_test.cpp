/*
 * Checks the zoom, scroll bar, key and mouse release arithmetic of ScrollRegion with plain
 * numbers, without a window or real mouse events. A zoom takes two calls: pressBeginsZoom stores
 * the start of the box, then zoomTo takes its far corner and the control size and rewrites scLeft,
 * scTop, scWidth and scHeight, from which barSettings derives the bars. A release takes two as
 * well: releaseAction decides from the press and the last stored release, and endRelease stores
 * this one for the next decision.
 */
#include "core/scrollregion.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

ScrollRegion openedRegion(int w, int h)
{
    ScrollRegion r;
    r.setOpenDefaults(w, h, 30);
    return r;
}

// The press counts as a zoom only while ZoomKey is still "Option", the one key held here. On
// failure ASSERT_TRUE leaves just this helper, so the calling test goes on without the zoom.
void dragBox(ScrollRegion& r, int x0, int y0, int x1, int y1, int w, int h)
{
    ASSERT_TRUE(r.pressBeginsZoom(x0, y0, false, true, false));
    r.zoomTo(x1, y1, w, h);
}

} // namespace

TEST(ScrollRegion, OpeningDefaults)
{
    const ScrollRegion r = openedRegion(400, 300);
    EXPECT_EQ(r.ZoomKey, "Option");
    EXPECT_EQ(r.scLeft, 0);
    EXPECT_EQ(r.scTop, 0);
    EXPECT_EQ(r.scWidth, 400);
    EXPECT_EQ(r.scHeight, 300);
    EXPECT_TRUE(r.unzoomed);
    EXPECT_TRUE(r.AspectFixed);
    EXPECT_DOUBLE_EQ(r.PageScrollFraction, 0.7);
    EXPECT_EQ(r.doubleClickTime, 30);
}

// A 400 by 300 control, box dragged from (100, 60) to (200, 110).
TEST(ScrollRegion, ZoomBoxFillsTheControlWithoutFixedAspect)
{
    ScrollRegion r = openedRegion(400, 300);
    r.AspectFixed = false;
    // The box is 100 by 50, so the factors are 400 / 100 = 4 across and 300 / 50 = 6 down; the
    // offsets are -100 * 4 and -60 * 6.
    dragBox(r, 100, 60, 200, 110, 400, 300);
    EXPECT_EQ(r.scWidth, 1600);
    EXPECT_EQ(r.scHeight, 1800);
    EXPECT_EQ(r.scLeft, -400);
    EXPECT_EQ(r.scTop, -360);
    EXPECT_FALSE(r.unzoomed);
}

TEST(ScrollRegion, ZoomWithFixedAspectCentresTheBoxAndSetsTheBars)
{
    ScrollRegion r = openedRegion(400, 300);
    // The smaller factor, 4, serves both directions. The box then fills 200 of the 300 rows, and
    // half of the spare 100 moves the top: -60 * 4 + 50 = -190.
    dragBox(r, 100, 60, 200, 110, 400, 300);
    EXPECT_EQ(r.scWidth, 1600);
    EXPECT_EQ(r.scHeight, 1200);
    EXPECT_EQ(r.scLeft, -400);
    EXPECT_EQ(r.scTop, -190);

    // The maximum is the region's size less the control's, 1600 - 400, the page step 0.7 * 400,
    // and the value the negated offset.
    const auto h = r.barSettings(false, 400, 300);
    EXPECT_EQ(h.maximum, 1200);
    EXPECT_EQ(h.pageStep, 280);
    EXPECT_EQ(h.value, 400);
    const auto v = r.barSettings(true, 400, 300);
    EXPECT_EQ(v.maximum, 900);
    EXPECT_EQ(v.pageStep, 210);
    EXPECT_EQ(v.value, 190);
}

TEST(ScrollRegion, ZoomBoxDraggedUpAndLeftAndFlatBoxes)
{
    // Dragged from the far corner the box is the same.
    ScrollRegion r = openedRegion(400, 300);
    r.AspectFixed = false;
    dragBox(r, 200, 110, 100, 60, 400, 300);
    EXPECT_EQ(r.scLeft, -400);
    EXPECT_EQ(r.scTop, -360);

    // A flat drag counts as one pixel high.
    ScrollRegion flat = openedRegion(400, 300);
    flat.AspectFixed = false;
    dragBox(flat, 100, 60, 200, 60, 400, 300);
    EXPECT_EQ(flat.scHeight, 300 * 300);
    EXPECT_EQ(flat.scWidth, 1600);
}

TEST(ScrollRegion, FarZoomSaturatesInsteadOfWrapping)
{
    for (bool aspect : {false, true}) {
        ScrollRegion r = openedRegion(400, 300);
        r.AspectFixed = aspect;
        // A one-pixel box multiplies the width by 400, or by 300 with fixed aspect, so the third
        // zoom already passes the 32-bit range.
        for (int i = 0; i < 12; ++i)
            dragBox(r, 390, 290, 391, 291, 400, 300);
        EXPECT_GT(r.scWidth, 0) << aspect;
        EXPECT_GT(r.scHeight, 0) << aspect;
        EXPECT_LE(r.scLeft, 0) << aspect;
        EXPECT_LE(r.scTop, 0) << aspect;
        const auto h = r.barSettings(false, 400, 300);
        EXPECT_GE(h.maximum, 0);
        EXPECT_GE(h.value, 0);
    }
    // The most negative offset still gives a valid bar value.
    ScrollRegion r = openedRegion(400, 300);
    // Negated, this is 2147483648, one more than 32 bits hold, so the bar value and the distance
    // scrolled back to 0 both stop at INT32_MAX.
    r.scLeft = INT32_MIN;
    r.scWidth = INT32_MAX;
    EXPECT_EQ(r.barSettings(false, 400, 300).value, INT32_MAX);
    EXPECT_EQ(r.scrollHorizontalTo(0), INT32_MAX);
    EXPECT_EQ(r.scLeft, 0);
}

TEST(ScrollRegion, ZoomKeyNames)
{
    // Other keys held do not matter, and a name outside the three, such as Control, never counts
    // as held.
    struct Case { const char* key; bool shift, option, command, held; } cases[] = {
        {"Option", false, true, false, true},  {"Option", true, false, true, false},
        {"Shift", true, false, false, true},   {"Command", false, false, true, true},
        {"Command", false, true, false, false}, {"Control", true, true, true, false},
        {"", true, true, true, false},
    };
    for (const auto& c : cases) {
        ScrollRegion r = openedRegion(100, 100);
        r.ZoomKey = c.key;
        EXPECT_EQ(r.zoomKeyHeld(c.shift, c.option, c.command), c.held) << c.key;
    }
}

TEST(ScrollRegion, ReleaseDecisions)
{
    ScrollRegion r = openedRegion(400, 300);
    const std::int64_t t0 = 1000;

    // A plain click long after the last release: MouseUp.
    r.pressBeginsZoom(50, 50, false, false, false);
    EXPECT_EQ(r.releaseAction(52, 50, t0), ScrollRegion::Release::MouseUp);
    r.endRelease(52, 50, t0);

    // A second release close by within the interval: a double click.
    r.pressBeginsZoom(52, 50, false, false, false);
    EXPECT_EQ(r.releaseAction(54, 53, t0 + 10), ScrollRegion::Release::AskDoubleClick);
    // Farther than 5 pixels: nothing at all.
    EXPECT_EQ(r.releaseAction(60, 50, t0 + 10), ScrollRegion::Release::Nothing);
    // The stored release is still (52, 50) at t0, as no endRelease followed the two decisions
    // above. With the zoom key down, the same quick second release unzooms.
    r.pressBeginsZoom(52, 50, false, true, false);
    EXPECT_EQ(r.releaseAction(54, 53, t0 + 10), ScrollRegion::Release::Unzoom);
    r.endRelease(54, 53, t0 + 10);
    EXPECT_FALSE(r.ZoomOn);

    // A zoom press that moved 5 pixels or less: MouseUp; more: a zoom.
    r.pressBeginsZoom(100, 100, false, true, false);
    // The limit applies to each axis: 5 across and 5 up is about 7 in a straight line, yet still a
    // click.
    EXPECT_EQ(r.releaseAction(105, 95, t0 + 100), ScrollRegion::Release::MouseUp);
    EXPECT_EQ(r.releaseAction(106, 100, t0 + 100), ScrollRegion::Release::Zoom);
}

TEST(ScrollRegion, ZoomBoxMovesOnlyPastTheSlop)
{
    ScrollRegion r = openedRegion(400, 300);
    r.pressBeginsZoom(100, 100, false, true, false);
    EXPECT_FALSE(r.moveZoomBox(104, 103));
    EXPECT_TRUE(r.moveZoomBox(120, 110));
    // The box already ends here, so nothing moved.
    EXPECT_FALSE(r.moveZoomBox(120, 110));
    EXPECT_EQ(r.dragEndX, 120);
    EXPECT_EQ(r.dragEndY, 110);
}

TEST(ScrollRegion, UnzoomedRegionFollowsTheControl)
{
    ScrollRegion r = openedRegion(400, 300);
    EXPECT_TRUE(r.followControl(500, 350));
    EXPECT_EQ(r.scWidth, 500);
    dragBox(r, 10, 10, 100, 100, 500, 350);
    const auto zoomed = r.scWidth;
    // A zoomed region keeps its size when the control changes, until unzoomTo fits it again.
    EXPECT_FALSE(r.followControl(300, 200));
    EXPECT_EQ(r.scWidth, zoomed);
    r.unzoomTo(300, 200);
    EXPECT_EQ(r.scWidth, 300);
    EXPECT_EQ(r.scLeft, 0);
    EXPECT_TRUE(r.unzoomed);
}
