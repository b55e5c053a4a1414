#include "core/canvasstate.h"

#include "core/numbers.h"
#include "core/polygonthing.h"
#include "core/wigglething.h"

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
        const double v = lo;
        lo = v - std::fabs(v) * 0.1;
        hi = v + std::fabs(v) * 0.1;
    }
}

std::int32_t shifted(std::int32_t v, std::int32_t d)
{
    return Int32(double(v) + double(d));
}

// Walks the multiples k of a tick step from the first one not below lo, as
// the tick loops do: visit(k) returns false to stop.  The walk starts just
// before the data at the device's reach (dataA to dataB) and takes at most
// one step per tick that fits into span pixels, so neither a far zoom nor a
// degenerate scale can hang it or run it through ticks nobody sees.
template <typename Visit>
void walkMultiples(double lo, double step, double dataA, double dataB, double stepPixels, double span, Visit visit)
{
    if (!std::isfinite(step) || step <= 0 || !std::isfinite(lo) || !std::isfinite(stepPixels) || stepPixels <= 0)
        return;
    double k = std::ceil(lo / step);
    const double kReach = std::floor(std::min(dataA, dataB) / step) - 1;
    if (std::isfinite(kReach))
        k = std::max(k, kReach);
    if (!std::isfinite(k))
        return;
    const double limit = 4 + std::min(std::fabs(span) / stepPixels, 1e5);
    for (int n = 0; n < limit; ++n, k += 1) {
        if (!visit(k))
            return;
    }
}

// Tick labels are the values while the exponent is small, else the bare
// multipliers (the title then carries the power).
std::string tickText(double k, double step, bool plain)
{
    if (plain)
        return Str(k * step);
    if (std::fabs(k) < 9e18)
        return IntStr(static_cast<long long>(k));
    return Str(k);
}

// Appended to an axis title before the exponent: a space, the multiplication
// sign (U+00D7, in UTF-8), a space and "10^".
constexpr const char* kPowerSuffix = " \xC3\x97 10^";

} // namespace

std::size_t CanvasState::pointCount() const
{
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
    if (!boundsSet)
        boundsSet = plot_bounds();
    scale_x = double(std::int64_t(x_top) - x_bottom) / (x_Max - x_Min);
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

void CanvasState::placeShapes()
{
    rebuildShapes();
}

void CanvasState::rebuildShapes()
{
    for (std::size_t i = 1; i < myPolygons.size(); ++i)
        if (myPolygons[i])
            myPolygons[i]->rebuildFromRaw();
    for (std::size_t i = 1; i < myWiggles.size(); ++i)
        if (myWiggles[i])
            myWiggles[i]->rebuildFromRaw();
}

void CanvasState::Resize_Canvas(ScrollRegion& region, std::int32_t controlWidth, std::int32_t controlHeight,
                                const TextMeasure& measure)
{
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
    set_Scales();
}

void CanvasState::Event_Scrolled(std::int32_t dx, std::int32_t dy)
{
    x_bottom = shifted(x_bottom, dx);
    x_top = shifted(x_top, dx);
    y_top = shifted(y_top, dy);
    y_bottom = shifted(y_bottom, dy);
}

double CanvasState::xAtPixel(double px) const
{
    return reverse_x ? (x_top - px) / scale_x + x_Min : (px - x_bottom) / scale_x + x_Min;
}

double CanvasState::yAtPixel(double py) const
{
    return reverse_y ? (py - y_top) / scale_y + y_Min : (y_bottom - py) / scale_y + y_Min;
}

std::vector<TickMark> CanvasState::yTicks(double pixelLo, double pixelHi) const
{
    std::vector<TickMark> ticks;
    if (!scalesUsable() || !rangesNonEmpty())
        return ticks;
    const double s = std::pow(10.0, Power);
    walkMultiples(y_Min, s, yAtPixel(pixelLo), yAtPixel(pixelHi), sk, pixelHi - pixelLo, [&](double k) {
        const std::int32_t py = YS(k * s);
        if (py < y_top || py > y_bottom)
            return false;
        ticks.push_back({py, {}});
        return true;
    });
    return ticks;
}

std::vector<TickMark> CanvasState::yTickLabels(double ascent, double pixelLo, double pixelHi) const
{
    std::vector<TickMark> labels;
    if (!scalesUsable() || !rangesNonEmpty())
        return labels;
    const double s = std::pow(10.0, Power);
    const bool plain = std::abs(Power) <= 2;
    walkMultiples(y_Min, s, yAtPixel(pixelLo), yAtPixel(pixelHi), sk, pixelHi - pixelLo, [&](double k) {
        const std::int32_t py = Int32(YS(k * s) + ascent / 2);
        if (!(y_top <= py && py <= y_bottom + ascent / 2))
            return false;
        labels.push_back({py, tickText(k, s, plain)});
        return true;
    });
    return labels;
}

std::vector<TickMark> CanvasState::xTicks(double pixelLo, double pixelHi) const
{
    std::vector<TickMark> ticks;
    if (!scalesUsable() || !rangesNonEmpty())
        return ticks;
    const double s = std::pow(10.0, PowerX);
    walkMultiples(x_Min, s, xAtPixel(pixelLo), xAtPixel(pixelHi), sk_x, pixelHi - pixelLo, [&](double k) {
        const std::int32_t px = XS(k * s);
        if (px < x_bottom || px > x_top)
            return false;
        ticks.push_back({px, {}});
        return true;
    });
    return ticks;
}

std::vector<std::pair<double, TickMark>> CanvasState::xLabelWalk(double pixelLo, double pixelHi) const
{
    std::vector<std::pair<double, TickMark>> labels;
    if (!scalesUsable() || !rangesNonEmpty())
        return labels;
    const double s = std::pow(10.0, PowerX);
    const bool plain = std::abs(PowerX) <= 3;
    walkMultiples(x_Min, s, xAtPixel(pixelLo), xAtPixel(pixelHi), sk_x, pixelHi - pixelLo, [&](double k) {
        const std::int32_t px = XS(k * s);
        if (px < x_bottom || px > x_top)
            return false;
        // The tick on the right edge gets no label but does not end the walk:
        // on a reversed axis it is the first one.
        if (px < x_top)
            labels.push_back({k, {px, tickText(k, s, plain)}});
        return true;
    });
    return labels;
}

std::vector<TickMark> CanvasState::xTickLabels(double pixelLo, double pixelHi) const
{
    std::vector<TickMark> labels;
    for (auto& [k, label] : xLabelWalk(pixelLo, pixelHi))
        labels.push_back(std::move(label));
    return labels;
}

std::vector<TickMark> CanvasState::xTickLabels(double pixelLo, double pixelHi, const TextMeasure& measure) const
{
    const auto walked = xLabelWalk(pixelLo, pixelHi);
    std::vector<TickMark> kept;
    if (walked.empty())
        return kept;
    std::vector<double> widths;
    double widest = 0;
    for (const auto& [k, label] : walked) {
        widths.push_back(measure.stringWidth(label.label));
        widest = std::max(widest, widths.back());
    }
    const double gap = measure.stringWidth(" ");
    // A fixed stride counted from the range's first labelled multiple keeps
    // the same labels while the plot is scrolled (the walk itself may start
    // later); one pixel more allows for the rounding of the tick positions.
    const double s = std::pow(10.0, PowerX);
    double first = std::ceil(x_Min / s);
    if (XS(first * s) == x_top)
        first += 1;  // the unlabelled tick on the right edge of a reversed axis
    const double stride = std::max(1.0, std::ceil((widest + gap + 1) / sk_x));
    double lastPos = 0, lastWidth = 0;
    for (std::size_t i = 0; i < walked.size(); ++i) {
        const auto& [k, label] = walked[i];
        if (std::fmod(k - first, stride) != 0)
            continue;
        if (!kept.empty() && std::fabs(double(label.pos) - lastPos) < (widths[i] + lastWidth) / 2 + gap)
            continue;
        kept.push_back(label);
        lastPos = label.pos;
        lastWidth = widths[i];
    }
    return kept;
}

std::string CanvasState::yAxisTitle(const std::string& label) const
{
    return std::abs(Power) > 2 ? label + kPowerSuffix + IntStr(Power) : label;
}

std::string CanvasState::xAxisTitle(const std::string& label) const
{
    return std::abs(PowerX) > 3 ? label + kPowerSuffix + IntStr(PowerX) : label;
}
