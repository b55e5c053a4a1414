#include "core/printlayout.h"

#include "core/numbers.h"

#include <algorithm>
#include <cmath>

std::optional<PlotRect> printPageLayout(const PlotRect& screen, bool showAxisLabels, const PageMeasures& page)
{
    const double dpi = page.dpi;
    const double d = dpi / 72;
    const double A = page.ascent;

    const double top = A + 5 * dpi / 72;
    // Below the plot come its tick labels, its axis title and the graph
    // title, whose baseline lies A + 35 points under the plot.
    const double aH = page.height - top - (2 * A + 35 * d);
    const double pH = double(screen.y_bottom) - screen.y_top;
    // The left margin holds "-0.00" and the vertical title, turned to read
    // along the axis; the right one 15 pixels.
    const double leftMargin = showAxisLabels ? 6 * d + page.zeroWidth + page.labelHeight : 15.0;
    const double aW = (page.right - 15.0) - leftMargin - page.left;
    const double pW = double(screen.x_top) - screen.x_bottom;
    if (!(pW > 0) || !(pH > 0))
        return std::nullopt;
    const double f = std::min(aH / pH, aW / pW);
    if (!(f > 0) || !std::isfinite(f))
        return std::nullopt;

    // The screen plot scaled alike both ways, from the page's plot top and
    // left edge, and centred across the page when the height decides.
    PlotRect r;
    r.y_top = Int32(top);
    r.y_bottom = Int32(r.y_top + f * pH);
    const std::int32_t off = std::max(0, Int32((aW - pW * f) / 2));
    r.x_bottom = Int32(page.left + leftMargin + off);
    r.x_top = Int32(r.x_bottom + f * pW);
    return r;
}
