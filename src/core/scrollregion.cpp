/*
 * Keeps the place and size of a zoomable region and works out what mouse and scroll bar input do
 * to it. A press stores the start point from which the drag, the release and zoomTo measure. On
 * release, releaseAction has to run before endRelease, which overwrites the last release and
 * clears ZoomOn, both of which the decision reads. Scroll bars work with the negated offsets:
 * barSettings reports them, and the two scroll methods turn a bar value back into scLeft or scTop.
 */
#include "core/scrollregion.h"

#include "core/numbers.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A whole-pixel difference that may not fit in 32 bits.
std::int32_t clampedDiff(std::int64_t a, std::int64_t b)
{
    return Int32(static_cast<double>(a - b));
}

} // namespace

void ScrollRegion::setOpenDefaults(std::int32_t width, std::int32_t height, std::int32_t dblClickTicks)
{
    ZoomKey = "Option";
    doubleClickTime = dblClickTicks;
    scTop = 0;
    scLeft = 0;
    scWidth = width;
    scHeight = height;
    unzoomed = true;
    PageScrollFraction = 0.7;
    AspectFixed = true;
}

bool ScrollRegion::zoomKeyHeld(bool shift, bool option, bool command) const
{
    // Other modifiers held along with the zoom key do not prevent the zoom.
    return (ZoomKey == "Shift" && shift) || (ZoomKey == "Option" && option) || (ZoomKey == "Command" && command);
}

bool ScrollRegion::pressBeginsZoom(std::int32_t x, std::int32_t y, bool shift, bool option, bool command)
{
    dragStartX = dragEndX = x;
    dragStartY = dragEndY = y;
    ZoomOn = zoomKeyHeld(shift, option, command);
    return ZoomOn;
}

bool ScrollRegion::beyondClickSlop(std::int32_t x, std::int32_t y) const
{
    // From a press at 100, 105 is still a click and 106 a drag. The 64-bit subtraction cannot
    // overflow for distant points.
    return std::llabs(std::int64_t(x) - dragStartX) > 5 || std::llabs(std::int64_t(y) - dragStartY) > 5;
}

bool ScrollRegion::moveZoomBox(std::int32_t x, std::int32_t y)
{
    if (!ZoomOn || !beyondClickSlop(x, y) || (x == dragEndX && y == dragEndY))
        return false;
    dragEndX = x;
    dragEndY = y;
    return true;
}

ScrollRegion::Release ScrollRegion::releaseAction(std::int32_t x, std::int32_t y, std::int64_t ticks) const
{
    // A gap equal to doubleClickTime still counts as quick: with 30 ticks, a release 31 after the
    // last one starts afresh.
    if (ticks - lastUpTicks > doubleClickTime)
        return ZoomOn && beyondClickSlop(x, y) ? Release::Zoom : Release::MouseUp;
    // A quick second release is compared with the previous release, not with its own press.
    if (std::llabs(std::int64_t(x) - lastUpX) <= 5 && std::llabs(std::int64_t(y) - lastUpY) <= 5)
        return ZoomOn ? Release::Unzoom : Release::AskDoubleClick;
    return Release::Nothing;
}

void ScrollRegion::endRelease(std::int32_t x, std::int32_t y, std::int64_t ticks)
{
    lastUpTicks = ticks;
    lastUpX = x;
    lastUpY = y;
    ZoomOn = false;
}

void ScrollRegion::zoomTo(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    // Everything in double and converted once, saturating: a far zoom pins the
    // region at the 32-bit limits instead of wrapping round.
    const double dx = std::max<double>(std::llabs(std::int64_t(x) - dragStartX), 1.0);
    // A box without extent counts as one pixel, which keeps the divisions below finite.
    const double dy = std::max<double>(std::llabs(std::int64_t(y) - dragStartY), 1.0);
    const double W = width, H = height;
    const double L = std::min(x, dragStartX), T = std::min(y, dragStartY);
    const double oldW = scWidth, oldH = scHeight;

    const std::int32_t newH = Int32(oldH * H / dy);
    const std::int32_t newW = Int32(oldW * W / dx);

    if (!AspectFixed) {
        scLeft = Int32((scLeft - L) * newW / oldW);
        scTop = Int32((scTop - T) * newH / oldH);
        scHeight = newH;
        scWidth = newW;
    } else {
        // The smaller factor keeps the whole box visible. Take an unscrolled 400 by 300 region in
        // a control of that size and a box from (100, 50) to (200, 150): fv is 3 and fh is 4, so f
        // is 3, scLeft -250, scTop -150 and the region 1200 by 900. The box then spans 50 to 350
        // across.
        const double fv = newH / oldH;
        const double fh = newW / oldW;
        double f;
        if (fv < fh) {
            f = fv;  // the box fills the height and is centred across
            scLeft = Int32((scLeft - L) * f - (dx * f - W) / 2);
            scTop = Int32((scTop - T) * f);
        } else {
            f = fh;  // it fills the width and is centred down
            scLeft = Int32((scLeft - L) * f);
            scTop = Int32((scTop - T) * f - (dy * f - H) / 2);
        }
        scHeight = Int32(f * oldH);
        scWidth = Int32(f * oldW);
    }
    unzoomed = false;
}

void ScrollRegion::unzoomTo(std::int32_t width, std::int32_t height)
{
    unzoomed = true;
    scHeight = height;
    scWidth = width;
    scLeft = 0;
    scTop = 0;
}

bool ScrollRegion::followControl(std::int32_t width, std::int32_t height)
{
    if (!unzoomed || (scHeight == height && scWidth == width))
        return false;
    scHeight = height;
    scWidth = width;
    scLeft = 0;
    scTop = 0;
    return true;
}

ScrollRegion::BarSettings ScrollRegion::barSettings(bool vertical, std::int32_t width, std::int32_t height) const
{
    const std::int64_t control = vertical ? height : width;
    const std::int64_t size = vertical ? scHeight : scWidth;
    const std::int64_t offset = vertical ? scTop : scLeft;
    BarSettings s;
    s.maximum = size > control ? clampedDiff(size, control) : 0;
    s.pageStep = Int32(PageScrollFraction * double(control));
    // A region that starts inside the control has a positive offset, which the bar shows as 0.
    s.value = clampedDiff(std::max<std::int64_t>(-offset, 0), 0);
    return s;
}

std::int32_t ScrollRegion::scrollHorizontalTo(std::int32_t value)
{
    // The distance needs the old scLeft, so it is taken first: from -250 to value 300 it is -50.
    const std::int32_t d = clampedDiff(-std::int64_t(value), scLeft);
    scLeft = clampedDiff(0, value);
    return d;
}

std::int32_t ScrollRegion::scrollVerticalTo(std::int32_t value)
{
    const std::int32_t d = clampedDiff(-std::int64_t(value), scTop);
    scTop = clampedDiff(0, value);
    return d;
}
