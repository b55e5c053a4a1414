#pragma once
// The cross-section of a layered model: what the cross-section window draws,
// worked out from the earth model and the display units alone.  Distance runs
// to the right from the forward shot and depth downwards as negative y, both
// in the display distance unit; one polygon per layer (top layer first, the
// half-space last) with its hue and its velocity label; the geophones and
// the two shots as marks on the surface.

#include "core/earthmodel.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Plot symbols of the marks.
constexpr std::int32_t shotSymbol = 3;      // star
constexpr std::int32_t geophoneSymbol = 7;  // triangle, apex up

// Layer colours are this saturation and value at the layer's hue.
constexpr double layerSaturation = 0.9;
constexpr double layerValue = 0.9;

struct SectionLayer {
    // Corners in data units, in drawing order: top at distance 0, top at the
    // far end, base at the far end, base at distance 0, cut where the layer
    // leaves the section's depth range.  Fewer than three corners when no
    // part of the layer lies inside it.
    std::vector<std::pair<double, double>> corners;
    double hue = 0.0;  // layerHue (core/fitreport.h)
    std::string label;  // the velocity with its unit
};

struct CrossSection {
    double x_Min = 0, x_Max = 0, y_Min = 0, y_Max = 0;
    std::string X_Label, Y_Label;
    // The marks, used from index 1: geophones 1 to n, then the forward and
    // the reverse shot.
    std::vector<double> xd_Data{0.0}, yd_Data{0.0}, xd_err{0.0}, yd_err{0.0};
    std::vector<std::int32_t> shape{0}, pt_vis{0};
    std::vector<SectionLayer> layers;  // layer 1 first
};

// The section of model m in the display units (metres per shown distance
// unit, metres per second per shown speed unit).  A spread without length
// (one geophone, no shot offset) is drawn 10 units wide.  Throws
// std::out_of_range for a model whose records do not match its counts and
// std::domain_error for one whose section would not be finite.
CrossSection buildCrossSection(const EarthModel& m, double distanceUnit, double speedUnit);
