#pragma once
// One seismogram trace of the Plot window: an open polyline of (time,
// distance) points swinging about a horizontal baseline through point 1.
// Its screen points are unrounded pixels (the canvas's XSreal and YSreal).
// It draws as two figures relative to point 1: the outline myFigure, clipped
// at the left and right edges of the plot rectangle and closed along the
// baseline, and myFill, which fills the lobes on or above the baseline.  It
// places no label: the canvas prints its distance beside it.

#include "core/polygonthing.h"
#include "core/shapething.h"

#include <memory>
#include <vector>

class WiggleThing : public ShapeThing<WiggleThing, double> {
public:
    std::shared_ptr<const FigureShape> myFill;  // drawn before myFigure
    bool verticalOrient = false;                // runs along screen y
    bool labelLeft = false;
    bool labelRight = false;

    // Both figures from the screen points; fewer than three points leave
    // neither.
    void rebuildFigure() override;
    // A trace's label is the canvas's business: nothing to place.
    void findLabelSpot() override {}
    // A copy of a polygon, its whole pixels kept as unrounded ones.
    bool copy(const PolygonThing* other) override;
    // Replaces the data points by xArray(1..) and yArray(1..) (element 0 of
    // each is not read), then re-places the screen points and figures.  A
    // yArray shorter than xArray throws std::out_of_range once the copy
    // reaches its end, keeping the points copied so far.
    virtual void loadRawPoints(const std::vector<double>& xArray, const std::vector<double>& yArray);
};

extern template class ShapeThing<WiggleThing, double>;
