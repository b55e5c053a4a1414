/*
 * Implements the point editing, conversion, hit testing and copying that both shape classes share.
 * Four parallel arrays hold each point, and an edit must change them at the same index so that
 * they stay in step. Edits made in data units reach the screen arrays through screenX and screenY
 * or their rounded forms, while pixel input reaches the data arrays through dataX and dataY.
 * Operations that change screen points finish with rebuildFigure; rescale_raw and
 * rebuildFromScreen touch the data points alone and leave the figure to the caller.
 */
#pragma once
// The shared operations of the shapes.  Included only by the two shape
// sources, which instantiate them for their class.

#include "core/shapething.h"
#include "core/numbers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>

namespace shapedetail {

// The last index of an array used from index 1 (0 for none).
template <typename T>
std::size_t upperBound(const std::vector<T>& a)
{
    // Without the empty test, size() - 1 would wrap round to a huge unsigned index.
    return a.empty() ? 0 : a.size() - 1;
}

// Makes n the last index, keeping element 0.
template <typename T>
void resizeTo(std::vector<T>& a, std::size_t n)
{
    a.resize(n + 1);
}

template <typename T>
void appendTo(std::vector<T>& a, T v)
{
    // An empty array first gets its unused element 0, so the first real point lands at index 1.
    if (a.empty())
        a.push_back(T{});
    a.push_back(v);
}

template <typename T>
void insertAt(std::vector<T>& a, std::size_t i, T v)
{
    // An index equal to size() is accepted and inserts at the end.
    if (i > a.size())
        throw std::out_of_range("shape point index out of range");
    a.insert(a.begin() + std::ptrdiff_t(i), v);
}

template <typename T>
void eraseAt(std::vector<T>& a, std::size_t i)
{
    // Here an index equal to size() is refused, because erasing at end() is undefined. Index 0 is
    // not refused, so the caller must rule it out, as deletePoint does.
    if (i >= a.size())
        throw std::out_of_range("shape point index out of range");
    a.erase(a.begin() + std::ptrdiff_t(i));
}

// Whether i names a point of a (1 to the last index).
template <typename T>
bool holdsPoint(const std::vector<T>& a, std::int32_t i)
{
    // Testing i >= 1 first means that the cast to an unsigned type sees positive values only.
    return i >= 1 && std::size_t(i) < a.size();
}

// A whole pixel of a screen coordinate: the program's one conversion.
inline std::int32_t pixel(std::int32_t v)
{
    // This identity overload lets extreme and pointHandle be written once for whole and unrounded
    // coordinates.
    return v;
}
inline std::int32_t pixel(double v)
{
    return Int32(v);
}

// The extreme of a(1..n) towards one side, kept as a Value all along (for a
// trace's screen extents a whole pixel).
template <typename Value, typename T, typename Beyond>
Value extreme(const std::vector<T>& a, Beyond beyond)
{
    // A size of 1 means that just the unused element 0 is there, which must not pass for a point.
    if (a.size() < 2)
        throw std::out_of_range("a shape without points has no extent");
    const auto keep = [](T v) {
        if constexpr (std::is_same_v<Value, double>)
            return double(v);
        else
            return pixel(v);
    };
    Value v = keep(a[1]);
    // Each candidate is compared unrounded with the value kept so far, which may already be a
    // whole pixel. A NaN after point 1 is passed over, since comparisons with it are false.
    for (std::size_t i = 2; i < a.size(); ++i)
        if (beyond(double(a[i]), double(v)))
            v = keep(a[i]);
    return v;
}

inline bool larger(double a, double b)
{
    return a > b;
}
inline bool smaller(double a, double b)
{
    return a < b;
}

// A new figure in the shapes' style: a thin, opaque border.
inline std::shared_ptr<FigureShape> newFigure(RgbColor fillColor, double fill, RgbColor borderColor)
{
    auto figure = std::make_shared<FigureShape>();
    figure->FillColor = fillColor;
    figure->Fill = fill;
    figure->BorderColor = borderColor;
    figure->BorderWidth = 0.5;
    figure->Border = 100;
    return figure;
}

// Brings one axis of data points from scale metres per unit to target; an
// unusable scale leaves the points and the scale as they are.
inline void convertAxis(std::vector<double>& a, double& scale, double target)
{
    // A scale of 0 or a non-finite one would wipe out the coordinates for good, so nothing is
    // converted.
    if (scale == target || !std::isfinite(scale) || scale == 0)
        return;
    // Going from metres to kilometres, 2500 becomes 2500 * 1 / 1000 = 2.5. The scale is updated
    // after the loop, so that coordinate times scale still gives the same metres.
    for (std::size_t i = 1; i < a.size(); ++i)
        a[i] = a[i] * scale / target;
    scale = target;
}

}  // namespace shapedetail

// A whole-pixel class takes the rounded path. An unrounded class gets fractions only from a
// canvas, because the xs event returns a whole number.
template <typename Self, typename Coord>
Coord ShapeThing<Self, Coord>::screenX(double v)
{
    if constexpr (std::is_integral_v<Coord>)
        return roundedScreenX(v);
    else
        return mySectionCanvas ? mySectionCanvas->XSreal(v) : Coord(xs ? xs(self(), v) : 0);
}

template <typename Self, typename Coord>
Coord ShapeThing<Self, Coord>::screenY(double v)
{
    if constexpr (std::is_integral_v<Coord>)
        return roundedScreenY(v);
    else
        return mySectionCanvas ? mySectionCanvas->YSreal(v) : Coord(ys ? ys(self(), v) : 0);
}

// The canvas takes precedence: the event is asked only when there is none.
template <typename Self, typename Coord>
std::int32_t ShapeThing<Self, Coord>::roundedScreenX(double v)
{
    if (mySectionCanvas)
        return mySectionCanvas->XS(v);
    return xs ? xs(self(), v) : 0;
}

template <typename Self, typename Coord>
std::int32_t ShapeThing<Self, Coord>::roundedScreenY(double v)
{
    if (mySectionCanvas)
        return mySectionCanvas->YS(v);
    return ys ? ys(self(), v) : 0;
}

template <typename Self, typename Coord>
double ShapeThing<Self, Coord>::dataX(std::int32_t px)
{
    if (mySectionCanvas)
        return mySectionCanvas->XData(px);
    return xdata ? xdata(self(), px) : 0.0;
}

template <typename Self, typename Coord>
double ShapeThing<Self, Coord>::dataY(std::int32_t py)
{
    if (mySectionCanvas)
        return mySectionCanvas->YData(py);
    return ydata ? ydata(self(), py) : 0.0;
}

template <typename Self, typename Coord>
void ShapeThing<Self, Coord>::appendPoint(std::int32_t px, std::int32_t py)
{
    using namespace shapedetail;
    appendTo(x, Coord(px));
    appendTo(y, Coord(py));
    // The screen arrays already hold the new point while it is converted.
    const double xv = dataX(px);
    // x_raw grows before the y conversion runs, so a ydata handler that looks at the shape finds
    // y_raw one element shorter than the other arrays.
    appendTo(x_raw, xv);
    const double yv = dataY(py);
    appendTo(y_raw, yv);
    rebuildFigure();
}

// The data values are stored exactly as given, whereas appendPoint derives them from a whole
// pixel. The data arrays grow first, so a conversion handler already finds the new data point
// there.
template <typename Self, typename Coord>
void ShapeThing<Self, Coord>::appendRawPoint(double xv, double yv)
{
    using namespace shapedetail;
    appendTo(x_raw, xv);
    appendTo(y_raw, yv);
    const Coord sx = screenX(xv);
    appendTo(x, sx);
    const Coord sy = screenY(yv);
    appendTo(y, sy);
    rebuildFigure();
}

template <typename Self, typename Coord>
void ShapeThing<Self, Coord>::rebuildFromRaw()
{
    using namespace shapedetail;
    const std::size_t n = upperBound(x_raw);
    // upperBound answers 0 both for an empty array and for one holding only element 0, so
    // emptiness is tested separately to restore element 0.
    if (upperBound(x) != n || x.empty()) {
        resizeTo(x, n);
        resizeTo(y, n);
    }
    for (std::size_t i = 1; i <= n; ++i) {
        const Coord sx = screenX(x_raw.at(i));
        x.at(i) = sx;
        const Coord sy = screenY(y_raw.at(i));
        y.at(i) = sy;
    }
    rebuildFigure();
}

template <typename Self, typename Coord>
bool ShapeThing<Self, Coord>::pointInside(std::int32_t px, std::int32_t py) const
{
    const std::size_t n = shapedetail::upperBound(x);
    bool inside = false;
    for (std::size_t i = 1; i <= n; ++i) {
        // The edge after the last point runs back to point 1, which closes the outline.
        const std::size_t j = i == n ? 1 : i + 1;
        const Coord xi = x.at(i), xj = x.at(j), yi = y.at(i), yj = y.at(j);
        // The span is half open, so a corner shared by two edges running the same way in x is
        // counted once. A vertical edge never spans px, which keeps xj - xi from being 0 in the
        // divisions below.
        const bool inSpan = (xi <= px && px < xj) || (xj <= px && px < xi);
        if (!inSpan)
            continue;
        double yc;
        if constexpr (std::is_integral_v<Coord>) {
            // Zoomed far in, the product of two pixel differences outgrows
            // 64 bits; it is formed exactly before the one division.
            __extension__ using Wide = __int128;
            const Wide product = Wide(std::int64_t(yj) - yi) * Wide(std::int64_t(px) - xi);
            yc = double(product) / double(std::int64_t(xj) - xi) + yi;
        } else {
            yc = (yj - yi) * (double(px) - xi) / (xj - xi) + yi;
        }
        // In the square (0,0), (10,0), (10,10), (0,10), the point (5,5) crosses only the edge at y
        // = 10 and is inside. The comparison is strict, so (5,10) counts as outside while (5,0)
        // counts as inside.
        if (py < yc)
            inside = !inside;
    }
    return inside;
}

template <typename Self, typename Coord>
std::shared_ptr<EditHandle> ShapeThing<Self, Coord>::pointHandle(std::int32_t i) const
{
    using namespace shapedetail;
    // Both arrays are checked because they are read below without bounds checks.
    if (!holdsPoint(x, i) || !holdsPoint(y, i))
        throw std::out_of_range("no such shape point");
    return std::make_shared<EditHandle>(EditHandle{pixel(x[std::size_t(i)]), pixel(y[std::size_t(i)]), 5, 5});
}

template <typename Self, typename Coord>
void ShapeThing<Self, Coord>::changePoint(std::int32_t i, std::int32_t px, std::int32_t py)
{
    if (!shapedetail::holdsPoint(x, i))
        return;
    // The pixel goes into the data point only; rebuildFromRaw then derives the screen point from
    // it, so the point may not land on exactly the pixel given.
    const double xv = dataX(px);
    x_raw.at(std::size_t(i)) = xv;
    const double yv = dataY(py);
    y_raw.at(std::size_t(i)) = yv;
    rebuildFromRaw();
}

// The extents are scanned afresh on each call, so there is no stored value to refresh after an
// edit.
template <typename Self, typename Coord>
double ShapeThing<Self, Coord>::bottom_raw() const
{
    return shapedetail::extreme<double>(y_raw, shapedetail::larger);
}

template <typename Self, typename Coord>
std::int32_t ShapeThing<Self, Coord>::bottom() const
{
    return shapedetail::extreme<std::int32_t>(y, shapedetail::larger);
}

template <typename Self, typename Coord>
std::int32_t ShapeThing<Self, Coord>::leftEdge() const
{
    return shapedetail::extreme<std::int32_t>(x, shapedetail::smaller);
}

template <typename Self, typename Coord>
std::int32_t ShapeThing<Self, Coord>::rightEdge() const
{
    return shapedetail::extreme<std::int32_t>(x, shapedetail::larger);
}

template <typename Self, typename Coord>
double ShapeThing<Self, Coord>::left_raw() const
{
    return shapedetail::extreme<double>(x_raw, shapedetail::smaller);
}

template <typename Self, typename Coord>
double ShapeThing<Self, Coord>::right_raw() const
{
    return shapedetail::extreme<double>(x_raw, shapedetail::larger);
}

template <typename Self, typename Coord>
std::int32_t ShapeThing<Self, Coord>::topEdge() const
{
    return shapedetail::extreme<std::int32_t>(y, shapedetail::smaller);
}

template <typename Self, typename Coord>
bool ShapeThing<Self, Coord>::rebuildFromScreen()
{
    using namespace shapedetail;
    try {
        // The data arrays are resized when their count differs, or when x_raw lacks even its
        // element 0.
        if (upperBound(x_raw) != upperBound(x) || x_raw.empty()) {
            resizeTo(x_raw, upperBound(x));
            resizeTo(y_raw, upperBound(y));
        }
        for (std::size_t k = 1; k < x.size(); ++k) {
            // The coordinate is cut to a whole pixel first, so the fraction of an unrounded screen
            // point does not reach the data point. If a later point fails, those already
            // recomputed keep their new values.
            const double xv = dataX(pixel(x.at(k)));
            x_raw.at(k) = xv;
            const double yv = dataY(pixel(y.at(k)));
            y_raw.at(k) = yv;
        }
        return true;
    } catch (...) {
        // A failing conversion handler included: the caller only learns
        // that the data points could not all be recomputed.
        return false;
    }
}

template <typename Self, typename Coord>
bool ShapeThing<Self, Coord>::insertPoint(std::int32_t i)
{
    using namespace shapedetail;
    const std::size_t n = upperBound(x_raw);
    if (i < 1 || std::size_t(i) > n)
        return false;
    const std::size_t at = std::size_t(i);
    // The midpoint is taken in data units, then converted to whole pixels.
    if (at == n) {
        // After the last point the new one is appended, halfway back to point 1. With a single
        // point this gives a second point at the same place.
        const double xm = (x_raw.at(n) + x_raw.at(1)) / 2;
        const double ym = (y_raw.at(n) + y_raw.at(1)) / 2;
        appendTo(x_raw, xm);
        appendTo(y_raw, ym);
        const Coord sx = Coord(roundedScreenX(xm));
        appendTo(x, sx);
        const Coord sy = Coord(roundedScreenY(ym));
        appendTo(y, sy);
    } else {
        const double xm = (x_raw.at(at) + x_raw.at(at + 1)) / 2;
        const double ym = (y_raw.at(at) + y_raw.at(at + 1)) / 2;
        // Inserting after point 2 of 4 makes the new point number 3, and the old points 3 and 4
        // become 4 and 5.
        insertAt(x_raw, at + 1, xm);
        insertAt(y_raw, at + 1, ym);
        // The rounded conversion is used even for unrounded coordinates, so the new point sits on
        // a whole pixel until rebuildFromRaw places it again.
        const Coord sx = Coord(roundedScreenX(xm));
        insertAt(x, at + 1, sx);
        const Coord sy = Coord(roundedScreenY(ym));
        insertAt(y, at + 1, sy);
    }
    rebuildFigure();
    return true;
}

template <typename Self, typename Coord>
void ShapeThing<Self, Coord>::rescale_raw()
{
    // A scale of 0 means that no unit has been set yet, and the points are then taken as metres.
    // This happens before the marks are read, so xMeters and yMeters give real distances even when
    // no unit is marked.
    if (rawXscale == 0)
        rawXscale = 1;
    if (rawYscale == 0)
        rawYscale = 1;
    const DistanceUnitMarks marks = distanceUnitMarks ? distanceUnitMarks() : DistanceUnitMarks{};
    // Both axes follow the distance unit; metres win when both are marked.
    double target = 0;
    if (marks.metres)
        target = 1;
    else if (marks.kilometres)
        target = 1000;
    else
        return;
    // Only data points and scales change here; the screen points stay where they are.
    shapedetail::convertAxis(x_raw, rawXscale, target);
    shapedetail::convertAxis(y_raw, rawYscale, target);
}

template <typename Self, typename Coord>
double ShapeThing<Self, Coord>::xMeters(std::int32_t i) const
{
    if (!shapedetail::holdsPoint(x_raw, i))
        throw std::out_of_range("no such shape point");
    // Until the first rescale_raw the scale is 0, and so is the result.
    return x_raw[std::size_t(i)] * rawXscale;
}

template <typename Self, typename Coord>
double ShapeThing<Self, Coord>::yMeters(std::int32_t i) const
{
    if (!shapedetail::holdsPoint(y_raw, i))
        throw std::out_of_range("no such shape point");
    return y_raw[std::size_t(i)] * rawYscale;
}

template <typename Self, typename Coord>
bool ShapeThing<Self, Coord>::deletePoint(std::int32_t i)
{
    using namespace shapedetail;
    const std::size_t n = upperBound(x_raw);
    if (i < 1 || std::size_t(i) > n)
        return false;
    // The count is taken before the removal: four points may drop to three, but three may not drop
    // to two.
    if (n < 4)
        return false;  // a shape keeps at least three points
    const std::size_t at = std::size_t(i);
    // The same index leaves all four arrays, so the remaining points still match without a new
    // conversion.
    eraseAt(x_raw, at);
    eraseAt(y_raw, at);
    eraseAt(x, at);
    eraseAt(y, at);
    rebuildFigure();
    return true;
}

// The editing flag and the conversion events are not taken from the source. A false answer can
// come after the label, colour, figure and canvas have already been replaced.
template <typename Self, typename Coord>
template <typename S>
bool ShapeThing<Self, Coord>::copyFrom(const S* other)
{
    using namespace shapedetail;
    if (!other)
        return false;
    try {
        label = other->label;
        labelX = other->labelX;
        labelY = other->labelY;
        myColor = other->myColor;
        myFigure = other->myFigure;
        // The canvas must be in place before the rebuilds below, since they convert through it.
        mySectionCanvas = other->mySectionCanvas;

        const std::size_t n = upperBound(other->x);
        const std::size_t r = upperBound(other->x_raw);
        if (r == n && upperBound(other->y) == n && upperBound(other->y_raw) == n) {
            resizeTo(x, n);
            resizeTo(y, n);
            resizeTo(x_raw, n);
            resizeTo(y_raw, n);
            // Screen points are taken as they are, not converted again.
            for (std::size_t i = 1; i <= n; ++i) {
                x.at(i) = Coord(other->x.at(i));
                y.at(i) = Coord(other->y.at(i));
                x_raw.at(i) = other->x_raw.at(i);
                y_raw.at(i) = other->y_raw.at(i);
            }
            rebuildFigure();
            return true;
        }
        // The counts may differ between screen and data, but x must still pair with y, and x_raw
        // with y_raw.
        if (upperBound(other->y) != n || upperBound(other->y_raw) != r)
            return false;
        // Screen and data points of different counts: take both, then
        // recompute the shorter side from the fuller one.
        const std::size_t m = std::max(n, r);
        // All four arrays get the larger count before anything is copied. With 5 screen and 3 data
        // points, m is 5 and all five data points are then recomputed, including the three just
        // copied.
        resizeTo(x, m);
        resizeTo(y, m);
        resizeTo(x_raw, m);
        resizeTo(y_raw, m);
        for (std::size_t i = 1; i <= upperBound(other->x); ++i) {
            x.at(i) = Coord(other->x.at(i));
            y.at(i) = Coord(other->y.at(i));
        }
        for (std::size_t i = 1; i <= upperBound(other->x_raw); ++i) {
            x_raw.at(i) = other->x_raw.at(i);
            y_raw.at(i) = other->y_raw.at(i);
        }
        if (r < n) {
            if (!rebuildFromScreen())
                return false;
            // rebuildFromScreen does not touch the figure, so it is rebuilt here; rebuildFromRaw
            // in the other branch does that itself.
            rebuildFigure();
        } else {
            rebuildFromRaw();
        }
        return true;
    } catch (...) {
        return false;
    }
}
