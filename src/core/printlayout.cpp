#include "core/printlayout.h"

#include "core/numbers.h"

#include <algorithm>
#include <cmath>

std::optional<PlotRect> printPageLayout(const PlotRect& screen, bool showAxisLabels, const PageMeasures& page)
{
    const double dpi = page.dpi;
    const double d = dpi / 72;
    const double A = page.ascent;

    const double aH = (page.height - 3 * A) - 24 * dpi / 72;
    const double pH = double(screen.y_bottom) - screen.y_top;
    const double aW = showAxisLabels ? ((page.right - 15.0) - 6 * d) - page.zeroWidth - page.left
                                     : (page.right - 30.0) - page.left;
    const double pW = double(screen.x_top) - screen.x_bottom;
    if (!(pW > 0) || !(pH > 0))
        return std::nullopt;
    const double f = std::min(aH / pH, aW / pW);
    if (!(f > 0) || !std::isfinite(f))
        return std::nullopt;

    PlotRect r;
    r.y_top = Int32(A + 5 * dpi / 72);
    // Scaled from the page's top edge, as the screen layout measured it from
    // the control's.
    r.y_bottom = Int32(f * (double(screen.y_bottom) - r.y_top));
    std::int32_t off = Int32((aW - pW * f) / 2);
    off = std::max(0, off);
    r.x_top = Int32(pW * f + off);
    // The left margin also holds the vertical title, turned to read along the
    // axis, as on screen; the right edge does not move for it.
    r.x_bottom = showAxisLabels ? Int32(6 * d + page.zeroWidth + page.labelHeight + page.left + off)
                                : Int32(double(page.left) + 15 + off);
    return r;
}
