#pragma once
// What the plot canvas's two shapes share: the layer polygon (PolygonThing,
// whole screen pixels) and the seismogram trace (WiggleThing, unrounded
// screen pixels).  A shape keeps every point twice, in data units (x_raw,
// y_raw, the truth) and in screen pixels (x, y, derived from them), and
// converts between the two through its canvas or, without one, through four
// conversion events that its owner answers.
//
// The operations are written once here over the screen coordinate type; the
// figure, the label spot and the copy's signature are each class's own.  Every
// operation is virtual and is called through the object, so a subclass's
// override is obeyed by this code too.  Point arrays are used from index 1;
// element 0 exists and is never used.
//
// Where an index or an uneven pair of arrays would run past the end, an
// operation throws std::out_of_range instead of reading or writing outside
// the arrays; copy and rebuildFromScreen catch every error and answer false.

#include "core/canvasstate.h"
#include "core/edithandle.h"
#include "core/figureshape.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PolygonThing;

// The check marks of the two distance items of the Units menu, which
// rescale_raw follows.  The application answers distanceUnitMarks; unset,
// neither item counts as marked.
struct DistanceUnitMarks {
    bool metres = false;
    bool kilometres = false;
};
inline std::function<DistanceUnitMarks()> distanceUnitMarks;

// Self is the shape class that raises the events (its handlers receive it);
// Coord the type of its screen points.
template <typename Self, typename Coord>
class ShapeThing {
public:
    using Coordinate = Coord;

    virtual ~ShapeThing() = default;

    std::vector<Coord> x{Coord{}};  // screen points, canvas pixels
    std::vector<Coord> y{Coord{}};
    std::vector<double> x_raw{0.0};  // data points, the canvas's data units
    std::vector<double> y_raw{0.0};
    RgbColor myColor = 0x000000;
    bool editing = false;
    // The outline relative to point 1; null while the shape has fewer than
    // three points.  Shared, since a copy takes over its source's figure.
    std::shared_ptr<const FigureShape> myFigure;
    std::string label;
    std::int32_t labelX = 0;
    std::int32_t labelY = 0;
    // The canvas whose transforms place the points; null means the events
    // do.  Not owned: the canvas holds its shapes, not the other way round.
    CanvasState* mySectionCanvas = nullptr;

    // Conversion events, used while mySectionCanvas is null; an unset one
    // yields 0.
    std::function<double(Self& shape, std::int32_t px)> xdata;
    std::function<double(Self& shape, std::int32_t py)> ydata;
    std::function<std::int32_t(Self& shape, double x)> xs;
    std::function<std::int32_t(Self& shape, double y)> ys;

    // Builds myFigure from the screen points (and, for a polygon, places the
    // label).
    virtual void rebuildFigure() = 0;
    // Appends a point given in screen pixels; its data point is converted.
    virtual void appendPoint(std::int32_t px, std::int32_t py);
    // Appends a point given in data units; its screen point is converted.
    virtual void appendRawPoint(double xv, double yv);
    // Every screen point again from its data point, then the figure.
    virtual void rebuildFromRaw();
    virtual void findLabelSpot() = 0;
    // Even-odd rule over the closed outline, with a ray towards larger y.
    virtual bool pointInside(std::int32_t px, std::int32_t py) const;
    // A new 5 by 5 handle on point i; throws std::out_of_range outside 1..n.
    virtual std::shared_ptr<EditHandle> pointHandle(std::int32_t i) const;
    // Moves point i's data point to the pixel and re-places every point;
    // an index outside 1..n does nothing.
    virtual void changePoint(std::int32_t i, std::int32_t px, std::int32_t py);
    // Extents of the points; a shape without points throws std::out_of_range.
    virtual double bottom_raw() const;       // largest y_raw
    virtual std::int32_t bottom() const;     // largest y (lowest on screen)
    virtual std::int32_t leftEdge() const;   // smallest x
    virtual std::int32_t rightEdge() const;  // largest x
    virtual double left_raw() const;         // smallest x_raw
    virtual double right_raw() const;        // largest x_raw
    // Makes this shape a copy of the polygon other; false (never an error)
    // when other is null or inconsistent or anything fails.
    virtual bool copy(const PolygonThing* other) = 0;
    // Every data point again from its screen point; false when that failed.
    virtual bool rebuildFromScreen();
    virtual std::int32_t topEdge() const;  // smallest y (highest on screen)
    // A new point halfway, in data units, between point i and the next one
    // (point 1 after the last); false for an index outside 1..n.
    virtual bool insertPoint(std::int32_t i);
    // Brings the data points into the distance unit the Units menu marks.
    virtual void rescale_raw();
    // Point i's data coordinate in metres; throws std::out_of_range outside 1..n.
    virtual double xMeters(std::int32_t i) const;
    virtual double yMeters(std::int32_t i) const;
    // Removes point i; false for an index outside 1..n or with fewer than
    // four points.
    virtual bool deletePoint(std::int32_t i);

protected:
    // Metres per data unit along x and y; 0 until the first rescale_raw.
    double rawXscale = 0;
    double rawYscale = 0;

    Self& self() { return static_cast<Self&>(*this); }

    // Data to screen by the class's rule (whole pixels for a polygon,
    // unrounded for a trace), and the rounded form both classes use when
    // they insert a point.
    Coord screenX(double v);
    Coord screenY(double v);
    std::int32_t roundedScreenX(double v);
    std::int32_t roundedScreenY(double v);
    // Screen to data, from a whole pixel.
    double dataX(std::int32_t px);
    double dataY(std::int32_t py);

    // The shared steps of copy for a source class S.
    template <typename S>
    bool copyFrom(const S* other);
};
