#include "core/crosssection.h"

#include "core/fitreport.h"
#include "core/utilities.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using Corner = std::pair<double, double>;

// The section needs a length to form its horizontal scale: a spread of one
// geophone with no shot offset is drawn this many display units wide, as an
// empty depth range is drawn this deep.
constexpr double defaultExtent = 10.0;

void requireFinite(double v)
{
    if (!std::isfinite(v))
        throw std::domain_error("the cross-section would not be finite");
}

// The part of a polygon on one side of the horizontal line y = edge (keep
// tells which side), with a corner where an edge crosses the line.
std::vector<Corner> keepSide(const std::vector<Corner>& corners, double edge, bool (*keep)(double y, double edge))
{
    std::vector<Corner> out;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Corner& prev = corners[(i + n - 1) % n];
        const Corner& cur = corners[i];
        const bool prevIn = keep(prev.second, edge), curIn = keep(cur.second, edge);
        if (prevIn != curIn) {
            const double t = (edge - prev.second) / (cur.second - prev.second);
            out.emplace_back(prev.first + t * (cur.first - prev.first), edge);
        }
        if (curIn)
            out.push_back(cur);
    }
    return out;
}

// A layer's corners cut to the depth range lo..hi (y, lo < hi).  A layer
// inside the range keeps its four corners as they are; one whose base dips
// below the range or rises above the surface is cut there, so that nothing
// is drawn outside the plot.  Corners within a hair of the range (rounding
// of the depths summed two ways) count as inside.
std::vector<Corner> cutToRange(std::vector<Corner> corners, double lo, double hi)
{
    const double hair = 1e-9 * (hi - lo);
    const auto inside = [&](const Corner& c) { return c.second >= lo - hair && c.second <= hi + hair; };
    if (std::all_of(corners.begin(), corners.end(), inside))
        return corners;
    corners = keepSide(corners, lo, [](double y, double edge) { return y >= edge; });
    corners = keepSide(corners, hi, [](double y, double edge) { return y <= edge; });
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    while (corners.size() > 1 && corners.front() == corners.back())
        corners.pop_back();
    // A cut runs along the edge and may double back on itself there: a
    // corner on one level with both its neighbours adds no area, only a
    // spike that would draw the label spot out of the layer.
    for (std::size_t i = 0; corners.size() >= 3 && i < corners.size();) {
        const std::size_t n = corners.size();
        const double before = corners[(i + n - 1) % n].second, after = corners[(i + 1) % n].second;
        if (before == corners[i].second && after == corners[i].second) {
            corners.erase(corners.begin() + std::ptrdiff_t(i));
            i = 0;
        } else {
            ++i;
        }
    }
    if (corners.size() < 3)
        corners.clear();
    return corners;
}

} // namespace

CrossSection buildCrossSection(const EarthModel& m, double distanceUnit, double speedUnit)
{
    const int n = m.numGeophone;
    const int U = m.halfSpace();
    if (n < 0 || U < 1)
        throw std::out_of_range("the model has no half-space or a negative number of geophones");
    const double du = distanceUnit;
    const auto thickness = [&](int i) { return m.layers.at(std::size_t(i)).thickness; };

    // Where the reverse shot stands, and the length drawn.
    const double spreadEnd = (std::max(2 * m.shotOffset, 0.0) + (n - 1) * m.spacing) / du;
    const double L = spreadEnd > 0 ? spreadEnd : defaultExtent;

    double above = 0;  // metres of the layers above the half-space's top, but the last
    for (int i = 1; i <= U - 2; ++i)
        above += thickness(i);
    double Zh = (U >= 2 ? above + thickness(U - 1) : 0.0) / du;
    double Zf = m.layers.at(std::size_t(U - 1)).depth(above, L * du) / du;
    if (Zh <= 0) {
        Zh = defaultExtent;
        if (Zf <= 0)
            Zf = defaultExtent;
    }
    requireFinite(L);
    requireFinite(Zh);
    requireFinite(Zf);

    CrossSection s;
    s.x_Min = 0;
    s.x_Max = L;
    s.y_Min = -1.1 * std::max(Zh, Zf);
    s.y_Max = 0;
    requireFinite(s.y_Min);
    const bool km = du >= 10;
    s.X_Label = km ? "Distance (km)" : "Distance (m)";
    s.Y_Label = km ? "Depth (km)" : "Depth (m)";

    const std::size_t points = std::size_t(n) + 3;
    s.xd_Data.assign(points, 0.0);
    s.yd_Data.assign(points, 0.0);
    s.xd_err.assign(points, -1.0);
    s.yd_err.assign(points, -1.0);
    s.shape.assign(points, geophoneSymbol);
    s.pt_vis.assign(points, 1);
    for (int g = 1; g <= n; ++g)
        s.xd_Data[std::size_t(g)] = m.phones.at(std::size_t(g)).x / du;
    s.xd_Data[std::size_t(n) + 1] = 0;
    s.xd_Data[std::size_t(n) + 2] = std::max(spreadEnd, 0.0);
    s.shape[std::size_t(n) + 1] = s.shape[std::size_t(n) + 2] = shotSymbol;
    // Element 0 is never drawn.
    s.xd_err[0] = s.yd_err[0] = 0;
    s.shape[0] = s.pt_vis[0] = 0;

    const std::string unit = speedUnit <= 2 ? " m/s" : " km/s";
    double T = 0, F = 0;  // the layer's top at distance 0 and at L
    for (int i = 1; i <= U; ++i) {
        const layer& ly = m.layers.at(std::size_t(i));
        double B, G;  // its base at distance 0 and at L
        if (i == U) {
            B = G = 1.1 * std::max(T, Zf);
        } else {
            B = T + ly.thickness / du;
            G = ly.depth(T * du, L * du) / du;
        }
        for (double v : {B, G})
            requireFinite(v);

        SectionLayer layerShape;
        layerShape.corners = cutToRange({{0, -T}, {L, -F}, {L, -G}, {0, -B}}, s.y_Min, s.y_Max);
        layerShape.hue = layerHue(i);
        layerShape.label = Utilities::formattedString(ly.velocity / speedUnit) + unit;
        s.layers.push_back(std::move(layerShape));
        T = B;
        F = G;
    }
    return s;
}
