#pragma once
// The closed, filled, labelled polygon that the plot canvas draws over its
// background: one per earth layer in the cross-section.  Its screen points
// are whole pixels; its figure is a solid area of myColor with a thin black
// outline, and its label sits at a spot inside it (labelX, labelY).

#include "core/shapething.h"

#include <cstdint>

class PolygonThing : public ShapeThing<PolygonThing, std::int32_t> {
public:
    // The figure from the screen points, then the label spot; fewer than
    // three points leave no figure and the spot where it was.
    void rebuildFigure() override;
    // The vertex centroid, else the centre of the bounding box, else the
    // first corner inside on a walk from the centroid, else point 1.
    void findLabelSpot() override;
    bool copy(const PolygonThing* other) override;
};

extern template class ShapeThing<PolygonThing, std::int32_t>;
