#pragma once
// The points of the Fit window: every reflector's picks as squared distance
// across against squared time up, both in squared display units, so that the
// picks of one flat reflector lie on a straight line.  A reflector without a
// single pick is drawn at its model times instead.
//
// Point p of reflector r and table row g - 1 has the index
// (r - 1) * numGeophone + g: the reflectors follow one another in blocks of
// numGeophone points, each block in table-row order.

#include "core/earthmodel.h"
#include "core/picktable.h"

#include <cstdint>
#include <string>
#include <vector>

// What the load reads besides the pick table and the model.
struct FitPointsView {
    bool reflections = false;    // the "Reflections" box
    bool symbolsShown = true;    // View > Hide Data Points has not hidden them
    double distanceUnit = 1.0;   // metres per shown distance unit
    double timeUnit = 0.001;     // seconds per shown time unit
};

// The canvas's six point arrays, used from index 1, and what the load found.
struct FitPoints {
    std::vector<double> xd_Data{0.0}, yd_Data{0.0}, xd_err{0.0}, yd_err{0.0};
    std::vector<std::int32_t> shape{0}, pt_vis{0};
    // The reflectors shown: every one above the half-space while reflections
    // are shown (at least one), else the single pick group.
    int reflectorCount = 0;
    // From index 1: the reflector is drawn at its model times for want of a
    // pick.
    std::vector<bool> atModelTimes{false};
    int visibleCount = 0;
};

// The points of every reflector.  A pick group the table does not have (the
// model gained layers since the table was built), a row beyond the table and
// a geophone the model does not have give hidden points; model times stand in
// only for a group that has a model-time column.
FitPoints fitPoints(const PickTable& table, const EarthModel& model, const FitPointsView& view);

// The axis titles, which also record the units of the fit lines' ends.
std::string fitXTitle(double distanceUnit);
std::string fitYTitle(double timeUnit);

// How the ends of the fit lines change when the units have changed since the
// titles were written: +1 multiplies them by 10^6, -1 divides them by 10^6,
// 0 leaves them.
struct LineEndChange {
    int x = 0;
    int y = 0;
};
LineEndChange lineEndChange(double distanceUnit, double timeUnit, const std::string& xTitle,
                            const std::string& yTitle);
// A line end after such a change.
double changedLineEnd(double value, int change);
