/*
 * Maps data values to canvas pixels and back for a plot. Resize_Canvas places the plot's pixel
 * edges in the scroll region and then calls set_Scales, which fits the data limits if none are set
 * yet and derives the pixels per data unit and the tick steps. The conversions read those edges,
 * limits and scales, so they need a set_Scales call first. Scrolling shifts both edges of an axis
 * alike, so the scales stay valid.
 */
#include "canvas/canvasstate.h"

#include "shell/numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// Brings a tick step of sk pixels between 0.13 and 1.3 inch by decades.  A
// scale that is zero, negative, infinite or NaN has no such decade: it is
// left alone (exponent 0) and the drawing then shows no ticks.
void findDecade(double& sk, std::int32_t& power, std::int32_t dpi)
{
    if (!std::isfinite(sk) || sk <= 0)
        return;
    // Any finite positive double reaches the band in well under 700 steps.
    for (int guard = 0; sk > 1.3 * dpi && guard < 1000; ++guard) {
        // sk stays the pixel length of 10^power data units. At 100 dpi the band is 13 to 130, so
        // 500 pixels per unit becomes 50 with power -1, a step of 0.1 units.
        sk /= 10;
        --power;
    }
    for (int guard = 0; sk < 0.13 * dpi && guard < 1000; ++guard) {
        sk *= 10;
        ++power;
    }
}

void fitRange(double& lo, double& hi, const std::vector<double>& data, const std::vector<std::int32_t>& vis,
              std::size_t count)
{
    // The limits start inverted, so with no visible point hi stays below lo and widenEmpty can
    // tell. A NaN value fails both comparisons and leaves the limits as they were.
    lo = 9.9e99;
    hi = -9.9e99;
    for (std::size_t i = 1; i <= count; ++i) {
        if (vis[i] != 0) {
            lo = std::min(lo, data[i]);
            hi = std::max(hi, data[i]);
        }
    }
}

void widenEmpty(double& lo, double& hi)
{
    if (hi < lo) {
        lo = 0;
        hi = 1;
    } else if (hi == lo) {
        // A lone value of 5 becomes the range 4.5 to 5.5.
        const double v = lo;
        lo = v - std::fabs(v) * 0.1;
        hi = v + std::fabs(v) * 0.1;
    }
}

std::int32_t shifted(std::int32_t v, std::int32_t d)
{
    return Int32(double(v) + double(d));
}

} // namespace

std::size_t CanvasState::pointCount() const
{
    // The shortest array sets the count, so indexes 1 to the result are valid in all six; slot 0
    // holds no point.
    const std::size_t n = std::min({xd_Data.size(), yd_Data.size(), xd_err.size(), yd_err.size(), shape.size(),
                                    pt_vis.size()});
    return n == 0 ? 0 : n - 1;
}

double CanvasState::Log10(double v)
{
    return std::log(v) / std::log(10.0);
}

double CanvasState::XSreal(double x) const
{
    // With x from 0 to 10, x_bottom 50 and scale 20, the value 2 lands on pixel 90, or on 210 when
    // reversed.
    return reverse_x ? scale_x * (x_Max - x) + x_bottom : scale_x * (x - x_Min) + x_bottom;
}

double CanvasState::YSreal(double y) const
{
    return reverse_y ? y_top + scale_y * (y - y_Min) : y_bottom - scale_y * (y - y_Min);
}

std::int32_t CanvasState::XS(double x) const
{
    return RoundInt32(XSreal(x));
}

std::int32_t CanvasState::YS(double y) const
{
    return RoundInt32(YSreal(y));
}

double CanvasState::XData(std::int32_t px) const
{
    // The pixel difference is taken in 64 bits: two 32-bit edges can be
    // further apart than 32 bits hold after a far zoom.
    const std::int64_t d = reverse_x ? std::int64_t(x_top) - px : std::int64_t(px) - x_bottom;
    return double(d) / scale_x + x_Min;
}

double CanvasState::YData(std::int32_t py) const
{
    // Undoes YSreal: the distance is taken from the edge where y_Min lies, which is the lower one
    // unless reversed, as pixel y grows downwards.
    const std::int64_t d = reverse_y ? std::int64_t(py) - y_top : std::int64_t(y_bottom) - py;
    return double(d) / scale_y + y_Min;
}

bool CanvasState::plot_bounds()
{
    const std::size_t n = pointCount();
    if (!fixXlimits)
        fitRange(x_Min, x_Max, xd_Data, pt_vis, n);
    if (!fixYlimits)
        fitRange(y_Min, y_Max, yd_Data, pt_vis, n);
    // Fixed limits pass through here too: equal ones are widened and inverted ones become 0 to 1.
    widenEmpty(y_Min, y_Max);
    widenEmpty(x_Min, x_Max);
    boundsSet = true;
    return true;
}

bool CanvasState::scalesUsable() const
{
    return std::isfinite(scale_x) && scale_x > 0 && std::isfinite(scale_y) && scale_y > 0;
}

bool CanvasState::set_Scales()
{
    // Limits are fitted once and then kept; they follow new data only after boundsSet is cleared
    // or plot_bounds is called.
    if (!boundsSet)
        boundsSet = plot_bounds();
    scale_x = double(std::int64_t(x_top) - x_bottom) / (x_Max - x_Min);
    // Written as a negation so that NaN limits also land here, along with data that is zero
    // throughout, which widenEmpty cannot spread.
    if (!(y_Max > y_Min)) {
        scale_y = 1;
        sk = 1;
        Power = 0;
        return true;
    }
    scale_y = double(std::int64_t(y_bottom) - y_top) / (y_Max - y_Min);
    Power = 0;
    sk = scale_y;
    findDecade(sk, Power, dpi);
    PowerX = 0;
    sk_x = scale_x;
    findDecade(sk_x, PowerX, dpi);
    placeShapes();
    return false;
}

void CanvasState::Resize_Canvas(ScrollRegion& region, std::int32_t controlWidth, std::int32_t controlHeight,
                                const TextMeasure& measure)
{
    // The region grows to fill the control but is not shrunk here, so a zoomed region keeps its
    // size.
    region.scWidth = std::max(controlWidth, region.scWidth);
    region.scHeight = std::max(controlHeight, region.scHeight);

    const double d = dpi / 72.0;
    const double left = region.scLeft;
    const double width = region.scWidth;
    if (!ShowAxisLabels) {
        x_bottom = region.scLeft;
        x_top = Int32(left + width - dpi * 10.0 / 72);
    } else {
        const double m = double(Int32(measure.stringWidth("-0.00"))) +
                         measure.wrappedHeight("-0.00", region.scHeight);
        x_bottom = Int32(left + d * 6 + m);
        x_top = Int32(left + width - m - dpi * 10.0 / 72);
    }
    y_bottom = Int32(double(region.scTop) + region.scHeight - dpi * 35.0 / 72);
    // The top margin grows with the vertical zoom; a collapsed control counts
    // as one pixel high.
    y_top = Int32(double(region.scTop) +
                  double(measure.ascent() + 5) * region.scHeight / std::max<std::int32_t>(controlHeight, 1));
    // Must come last, as the scales are worked out from the four edges set above.
    set_Scales();
}

void CanvasState::Event_Scrolled(std::int32_t dx, std::int32_t dy)
{
    x_bottom = shifted(x_bottom, dx);
    x_top = shifted(x_top, dx);
    y_top = shifted(y_top, dy);
    y_bottom = shifted(y_bottom, dy);
}
