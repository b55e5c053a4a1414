#include "core/wigglething.h"

#include "core/shapethingimpl.h"

#include <cmath>
#include <memory>

template class ShapeThing<WiggleThing, double>;

namespace {

struct Vertex {
    double x = 0;
    double y = 0;
};

// A figure being built, with the list of the outline's vertices that the
// lobe rule then follows.
struct FigureBuilder {
    FigureShape& figure;
    std::vector<Vertex> vertices;

    void line(Vertex a, Vertex b) { figure.AddLine(float(a.x), float(a.y), float(b.x), float(b.y)); }
    void record(Vertex v) { vertices.push_back(v); }
    // A segment whose end is also the next vertex of the outline.
    void lineTo(Vertex a, Vertex b)
    {
        line(a, b);
        record(b);
    }
};

// The trace's points relative to point 1.
struct Points {
    const std::vector<double>& x;
    const std::vector<double>& y;
    std::size_t n;

    double sx(std::size_t k) const { return x.at(k); }
    double sy(std::size_t k) const { return y.at(k); }
    Vertex rel(std::size_t k) const { return {x.at(k) - x.at(1), y.at(k) - y.at(1)}; }
};

// Time along screen x: the outline clipped at the left and right edges of
// the plot rectangle and closed along the baseline.  False when none of
// points 1 to n - 1 lies between the edges: the outline is then the baseline
// alone, and no lobes are built from it.
bool horizontalOutline(const Points& p, const CanvasState& canvas, FigureBuilder& b)
{
    const double xb = canvas.x_bottom, xt = canvas.x_top;
    const double x1 = p.sx(1), y1 = p.sy(1);
    const double leftRel = xb - x1, rightRel = xt - x1;
    const double closeRel = Int32(xb - x1);
    const auto inside = [&](std::size_t k) { return xb <= p.sx(k) && p.sx(k) <= xt; };

    std::size_t k = 1;
    while (k < p.n && !inside(k))
        ++k;
    if (k == p.n) {
        b.line({leftRel, 0}, {rightRel, 0});
        b.line({rightRel, 0}, {leftRel, 0});
        return false;
    }

    // Entry: from the baseline on the edge the trace comes in by.
    if (k == 1) {
        const double edge = p.sx(1) < p.sx(2) ? leftRel : rightRel;
        b.record({edge, 0});
        b.lineTo({edge, 0}, p.rel(1));
    } else {
        const double e = p.sx(k - 1) < p.sx(k) ? xb : xt;
        const double yc =
            Int32(p.sy(k - 1) + (p.sy(k) - p.sy(k - 1)) * (e - p.sx(k - 1)) / (p.sx(k) - p.sx(k - 1)) - y1);
        b.record({e - x1, 0});
        b.lineTo({e - x1, 0}, {e - x1, yc});
        b.lineTo({e - x1, yc}, p.rel(k));
    }
    while (k < p.n - 1 && inside(k + 1)) {
        b.lineTo(p.rel(k), p.rel(k + 1));
        ++k;
    }
    if (!inside(k + 1)) {
        // Leaving: down or up the edge to the baseline; a trace that comes
        // back later is not drawn again.
        const double e = p.sx(k) < p.sx(k + 1) ? xt : xb;
        const double yc = Int32(p.sy(k) + (p.sy(k + 1) - p.sy(k)) * (e - p.sx(k)) / (p.sx(k + 1) - p.sx(k)) - y1);
        b.lineTo(p.rel(k), {e - x1, yc});
        b.lineTo({e - x1, yc}, {e - x1, 0});
    } else {
        // The last point is inside: down to the baseline and along it to the
        // edge the trace runs towards.
        const Vertex base{p.sx(p.n) - x1, 0};
        b.lineTo(p.rel(k), p.rel(p.n));
        b.lineTo(p.rel(p.n), base);
        b.lineTo(base, {p.sx(k) < p.sx(p.n) ? rightRel : leftRel, 0});
    }
    b.lineTo({rightRel, 0}, {closeRel, 0});
    return true;
}

// Time along screen y, upwards from the bottom edge: clipped at the bottom
// and top edges of the plot rectangle.
void verticalOutline(const Points& p, const CanvasState& canvas, FigureBuilder& b)
{
    const double yb = canvas.y_bottom, yt = canvas.y_top;
    const double x1 = p.sx(1), y1 = p.sy(1);
    const double bottomRel = yb - y1, topRel = yt - y1;
    const Vertex close{0, double(Int32(yb - y1))};

    for (std::size_t k = 1; k < p.n; ++k) {
        const double yk = p.sy(k), yn = p.sy(k + 1);
        if (!(yn < yb))
            continue;
        if (yk >= yb) {
            const double xc = Int32(p.sx(k) + (p.sx(k + 1) - p.sx(k)) * (yb - yk) / (yn - yk) - x1);
            b.record({0, bottomRel});
            b.lineTo({0, bottomRel}, {xc, bottomRel});
            b.lineTo({xc, bottomRel}, p.rel(k + 1));
        } else if (k == 1) {
            b.record({0, bottomRel});
            b.lineTo({0, bottomRel}, p.rel(1));
            b.lineTo(p.rel(1), p.rel(2));
        } else if (yn < yt && yk > yt) {
            const double xc = Int32(p.sx(k) + (p.sx(k + 1) - p.sx(k)) * (yt - yk) / (yn - yk) - x1);
            b.lineTo(p.rel(k), {xc, topRel});
            b.lineTo({xc, topRel}, {0, topRel});
        } else if (yn > yt) {
            b.lineTo(p.rel(k), p.rel(k + 1));
        }
    }
    if (p.sy(p.n) > yt)
        b.lineTo(p.rel(p.n), {0, topRel});
    b.lineTo({0, topRel}, close);
}

// Without a canvas: the closed polyline through every point.
void unclippedOutline(const Points& p, FigureBuilder& b)
{
    b.record(p.rel(1));
    for (std::size_t k = 1; k < p.n; ++k)
        b.lineTo(p.rel(k), p.rel(k + 1));
    b.lineTo(p.rel(p.n), p.rel(1));
}

// The lobes on or above a horizontal baseline (relative y 0): one chain that
// follows the outline wherever it is on or above the baseline and runs along
// the baseline elsewhere.  The chain's kept vertices are whole pixels.
void horizontalLobes(const std::vector<Vertex>& v, FigureShape& fill)
{
    const auto line = [&](double x1, double y1, double x2, double y2) {
        fill.AddLine(float(x1), float(y1), float(x2), float(y2));
    };
    double lx = Int32(v.front().x), ly = 0;
    for (std::size_t k = 0; k + 1 < v.size(); ++k) {
        const Vertex a = v[k], b = v[k + 1];
        if (a.y <= 0 && b.y <= 0) {
            line(lx, ly, b.x, b.y);
            lx = Int32(b.x);
            ly = Int32(b.y);
        } else if (ly < 0 && b.y > 0) {
            lx = Int32(a.x + (a.x - b.x) * a.y / (b.y - a.y));
            line(a.x, a.y, lx, 0);
            ly = 0;
        } else if (a.y > 0 && b.y <= 0) {
            const double xc = a.x + (a.x - b.x) * a.y / (b.y - a.y);
            line(lx, 0, xc, 0);
            lx = Int32(xc);
            ly = 0;
            line(lx, 0, b.x, b.y);
            lx = Int32(b.x);
            ly = Int32(b.y);
        }
    }
    line(lx, ly, lx, 0);
    line(lx, 0, v.front().x, 0);
}

// The lobes left of a vertical baseline (relative x 0).
void verticalLobes(const std::vector<Vertex>& v, FigureShape& fill)
{
    const auto line = [&](double x1, double y1, double x2, double y2) {
        fill.AddLine(float(x1), float(y1), float(x2), float(y2));
    };
    const double base = v.front().x;
    double lx = Int32(v.front().x), ly = Int32(v.front().y);
    for (std::size_t k = 0; k + 1 < v.size(); ++k) {
        const Vertex a = v[k], b = v[k + 1];
        if (b.x < base && lx < base) {
            line(lx, ly, b.x, b.y);
            lx = Int32(b.x);
            ly = Int32(b.y);
        } else if (lx < base && b.x >= base) {
            ly = Int32(a.y + (a.y - b.y) * (a.x - base) / (b.x - a.x));
            line(a.x, a.y, 0, ly);
            lx = Int32(base);
        } else if (a.x >= base && b.x < base) {
            const double yc = a.y + (a.y - b.y) * (a.x - base) / (b.x - a.x);
            line(0, ly, 0, yc);
            ly = Int32(yc);
            line(0, ly, b.x, b.y);
            lx = Int32(b.x);
            ly = Int32(b.y);
        }
    }
    line(lx, ly, 0, ly);
    line(0, ly, 0, 0);
}

// On paper the lobes are built in page pixels, finer than the screen's.
// Where the trace runs a hair off its baseline (from time 0 to its first
// pulse, whose first sample is not quite zero, or from the tail of
// overlapping pulses across to the next) they would hold a long sliver less
// than half a screen pixel high: the screen fills no pixel of it, a printer
// fills every pixel it touches, a dark streak along the baseline.  On a
// page a corner that close to the baseline counts as on it; the screen's
// lobes are left as they are.
double baselineHair(const CanvasState* canvas, bool vertical)
{
    if (!canvas || !canvas->printingNow)
        return 0.0;
    return 0.5 * (vertical ? canvas->screenPixelOnPageX : canvas->screenPixelOnPageY);
}

void layOnBaseline(std::vector<Vertex>& v, bool vertical, double hair)
{
    if (!(hair > 0) || v.empty())
        return;
    // The outline starts on the baseline.
    const double base = vertical ? v.front().x : 0.0;
    for (Vertex& p : v) {
        double& across = vertical ? p.x : p.y;
        if (std::abs(across - base) < hair)
            across = base;
    }
}

}  // namespace

void WiggleThing::rebuildFigure()
{
    const std::size_t n = shapedetail::upperBound(x);
    if (n < 3) {
        // Without an outline the lobes of an earlier rebuild would be stale.
        myFigure.reset();
        myFill.reset();
        return;
    }
    // The outline is a black line with no fill; the lobes are filled and
    // bordered in the trace's colour.
    auto outline = shapedetail::newFigure(myColor, 0, 0x000000);

    const Points points{x, y, n};
    FigureBuilder builder{*outline, {}};
    if (!mySectionCanvas) {
        unclippedOutline(points, builder);
    } else if (!verticalOrient) {
        if (!horizontalOutline(points, *mySectionCanvas, builder)) {
            // Nothing inside the plot: the baseline alone, unfilled.
            myFigure = outline;
            myFill = outline;
            return;
        }
    } else {
        verticalOutline(points, *mySectionCanvas, builder);
    }
    myFigure = outline;

    auto lobes = shapedetail::newFigure(myColor, 100, myColor);
    layOnBaseline(builder.vertices, verticalOrient, baselineHair(mySectionCanvas, verticalOrient));
    if (verticalOrient)
        verticalLobes(builder.vertices, *lobes);
    else
        horizontalLobes(builder.vertices, *lobes);
    myFill = std::move(lobes);
}

bool WiggleThing::copy(const PolygonThing* other)
{
    return copyFrom(other);
}

void WiggleThing::loadRawPoints(const std::vector<double>& xArray, const std::vector<double>& yArray)
{
    shapedetail::resizeTo(x_raw, shapedetail::upperBound(xArray));
    shapedetail::resizeTo(y_raw, shapedetail::upperBound(yArray));
    for (std::size_t i = 1; i < xArray.size(); ++i) {
        x_raw.at(i) = xArray[i];
        y_raw.at(i) = yArray.at(i);
    }
    rebuildFromRaw();
}
