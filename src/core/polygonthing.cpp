#include "core/polygonthing.h"

#include "core/shapethingimpl.h"

#include <algorithm>
#include <cmath>
#include <memory>

template class ShapeThing<PolygonThing, std::int32_t>;

namespace {

// The label walk gives up after this many moves.  A long, thin polygon whose
// centroid falls outside it would otherwise take about 80 times its length
// over its width moves, each a pass over every edge; cross-section layers
// find their spot without walking.
constexpr int kMaxLabelMoves = 20000;

}  // namespace

void PolygonThing::rebuildFigure()
{
    const std::size_t n = shapedetail::upperBound(x);
    if (n < 3) {
        myFigure.reset();
        return;
    }
    // A solid area of myColor with a thin black outline.
    auto figure = shapedetail::newFigure(myColor, 100, 0x000000);

    // Vertices relative to point 1, so that the canvas draws the figure at
    // point 1.  The differences are taken in 64 bits: two far-apart pixels
    // of a zoomed canvas do not fit a 32-bit difference.
    const std::int64_t x1 = x.at(1), y1 = y.at(1);
    const auto vx = [&](std::size_t i) { return float(std::int64_t(x.at(i)) - x1); };
    const auto vy = [&](std::size_t i) { return float(std::int64_t(y.at(i)) - y1); };
    for (std::size_t i = 1; i < n; ++i)
        figure->AddLine(vx(i), vy(i), vx(i + 1), vy(i + 1));
    figure->AddLine(vx(n), vy(n), 0, 0);

    myFigure = std::move(figure);
    findLabelSpot();
}

void PolygonThing::findLabelSpot()
{
    const std::size_t n = shapedetail::upperBound(x);
    if (n < 1)
        return;  // nothing to place the label on

    // Sums and extents in 64 bits, so that no pixel values overflow them.
    std::int64_t minX = x.at(1), maxX = minX, sumX = minX;
    std::int64_t minY = y.at(1), maxY = minY, sumY = minY;
    for (std::size_t i = 2; i <= n; ++i) {
        const std::int64_t xi = x.at(i), yi = y.at(i);
        sumX += xi;
        sumY += yi;
        minX = std::min(minX, xi);
        maxX = std::max(maxX, xi);
        minY = std::min(minY, yi);
        maxY = std::max(maxY, yi);
    }
    const auto place = [this](std::int32_t px, std::int32_t py) {
        labelX = px;
        labelY = py;
    };

    const std::int32_t cx = Int32(double(sumX) / double(n));
    const std::int32_t cy = Int32(double(sumY) / double(n));
    if (pointInside(cx, cy))
        return place(cx, cy);

    const std::int32_t bx = Int32(double(minX + maxX) / 2);
    const std::int32_t by = Int32(double(minY + maxY) / 2);
    if (pointInside(bx, by))
        return place(bx, by);

    const std::int64_t w = maxX - minX, h = maxY - minY;
    if (w == 0 || h == 0)
        return place(cx, cy);  // a flat polygon: the centroid, though not inside

    // Quarter turns around squares that share a corner with the centroid,
    // each lap one base step wider, until a corner lies inside.
    const double stepGrowth = 0.05 * double(std::min(w, h));
    std::int64_t s = Int32(stepGrowth);
    double theta = 0.0;
    std::int32_t px = cx, py = cy;
    for (int moves = 0; moves < kMaxLabelMoves; ++moves) {
        if (pointInside(px, py) || s >= std::max(w, h) || s == 0)
            break;
        px = Int32(px + std::cos(theta) * double(s));
        py = Int32(py + std::sin(theta) * double(s));
        theta += 1.570796327;
        if (theta > 6.27) {
            s = Int32(double(s) + stepGrowth);
            theta = 0.0;
        }
    }
    if (pointInside(px, py))
        return place(px, py);
    place(x.at(1), y.at(1));
}

bool PolygonThing::copy(const PolygonThing* other)
{
    return copyFrom(other);
}
