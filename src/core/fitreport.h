#pragma once
// The arithmetic and the texts of the Fit window and of "Model from Picks":
// which pick columns Invert Picks fits and the line it draws for each fit,
// the fit report, the statistics of the lines as they lie, the readout of
// the line under the pointer, and the layers that the lines stand for.
//
// Fit lines live on a canvas in squared display units: (distance /
// distanceUnit)^2 across and (time / timeUnit)^2 up.  Reports give every value
// in seconds, metres and metres per second, numbers in the default number
// text, lines ended by "\n".

#include "core/dixlayer.h"
#include "core/earthmodel.h"
#include "core/picktable.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A fit line as its canvas holds it: its slope and its value at zero offset,
// in the canvas's squared display units.
struct FitLine {
    double trueSlope = 0.0;
    double trueIntercept = 0.0;
};

// The hue (0 to 1) of the cross-section's layer i; reflector r's line takes
// the hue of the layer beneath it, r + 1.
double layerHue(int i);

// The pick columns Invert Picks fits, reflector 1 first: one per reflector
// above the half-space while reflections are shown, else the first alone;
// never more than the pick groups the table has.
std::vector<int> fitColumns(const PickTable& table, int halfSpace, bool reflections);

// The data range of the canvas when the lines are made.
struct FitCanvasRange {
    double x_Min = 0.0;
    double x_Max = 0.0;
    double y_Max = 0.0;
};

// A fit line's data ends.
struct FitLineEnds {
    double x_raw_left = 0.0;
    double y_raw_left = 0.0;
    double x_raw_right = 0.0;
    double y_raw_right = 0.0;
};

// The fitted line t^2 = slope x^2 + intercept in the canvas's units, from
// zero offset (or x_Min when that is larger) to x_Max, its right end slid
// back along the line to y_Max when it would lie above.  A horizontal line
// keeps its right end at x_Max.  Nothing when a fit or an end is not a
// finite number.
std::optional<FitLineEnds> fitLineEnds(const dixLayer& d, double distanceUnit, double timeUnit,
                                       const FitCanvasRange& range);

// One run of Invert Picks.
struct InvertPicksRun {
    // The fit of each reflector tried, from index 1.
    std::vector<dixLayer> myDixLayer{dixLayer{}};
    // "Best fit results:" and one block per reflector tried.
    std::string sumResult;
    struct Line {
        int reflector = 0;
        FitLineEnds ends;
    };
    // The lines to draw, reflector 1 first: line i is reflector i's.
    std::vector<Line> lines;
};

// Fits the columns in order through `invertReflection`.  The run ends at the
// first reflector with fewer than two picks, and after a reflector whose fit
// gives no drawable line, so that the lines stay numbered by reflector.
InvertPicksRun invertPicks(const std::vector<int>& columns, const std::function<dixLayer(int column)>& invertReflection,
                           double distanceUnit, double timeUnit, const FitCanvasRange& range);

// "CURRENT LINES:" and, for every line from index 1, the two-way time, rms
// velocity and rms thickness it stands for, or that it is aphysical and why
// (a negative slope or intercept, a flat line, a vertical one).
std::string fitStatistics(const std::vector<FitLine>& lines, double distanceUnit, double timeUnit);

// The readout of a line under the pointer: "RMS Vel.=" and the velocity in
// the display speed unit, " 2-way tt.=" and the two-way time, each part only
// when its value is given.  appVel and intercept are the line's sqrt(1 /
// slope) and sqrt(value at zero offset) in the canvas's units.  A line that
// gives no real velocity or time reads "Line is aphysical; " and why, as in
// fitStatistics.
std::string lineReadoutText(std::optional<double> appVel, std::optional<double> intercept, double distanceUnit,
                            double timeUnit, double speedUnit);

// The layers above the half-space rebuilt from the lines (line i for layer
// i, from index 1), top down by the Dix relation, stopping at the first line
// that gives no physical layer.
struct ModelFromLines {
    // The thickness and velocity of every layer written, from index 1.
    std::vector<layer> layers{layer{}};
    // The status text: success or how far it got and why it stopped.
    std::string status;
    bool succeeded = false;
};
ModelFromLines modelFromLines(const std::vector<FitLine>& lines, int layersAbove, double distanceUnit,
                              double timeUnit);
