#include "core/fitreport.h"

#include "core/filevalues.h"
#include "core/numbers.h"
#include "core/utilities.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const eol = "\n";

// Appends the texts in order.  Appending, rather than "literal" + string,
// also keeps GCC 12's optimiser from a false -Wrestrict warning.
template <class... Texts>
void append(std::string& text, const Texts&... texts)
{
    (text.append(texts), ...);
}

bool finite(const FitLineEnds& e)
{
    return std::isfinite(e.x_raw_left) && std::isfinite(e.y_raw_left) && std::isfinite(e.x_raw_right) &&
           std::isfinite(e.y_raw_right);
}

// What a line that stands for no real velocity or time is called, and why.
const char* const aphysical = "is aphysical; ";
const char* const negativeLine = "slope or intercept negative";
const char* const flatLine = "slope zero";
const char* const verticalLine = "line vertical";

// The block of one fitted reflector in the report.
std::string fitBlock(int r, const dixLayer& d)
{
    std::string text;
    append(text, eol, "Layer ", IntStr(r), eol);
    if (d.RMSvelocity > 0 && d.RMSthickness > 0 && std::isfinite(d.RMSvelocity) && std::isfinite(d.RMSthickness) &&
        std::isfinite(d.RMStwoWayTime)) {
        append(text, "   2-way traveltime ", Str(d.RMStwoWayTime), " s", eol);
        append(text, "   RMS velocity ", Str(d.RMSvelocity), " m/s", eol);
    } else {
        append(text, "   *** Error***", eol);
        append(text, "   ", d.comment, eol);
    }
    // Picks that all share one time (or one offset) correlate with nothing.
    if (std::isfinite(d.corrCoeff))
        append(text, "   Corr. Coeff. of ", Str(d.corrCoeff));
    else
        append(text, "   Corr. Coeff. undefined");
    return text;
}

// A fit line in seconds and metres: slope s (s^2/m^2) and intercept c (s^2).
struct SiLine {
    double s = 0.0;
    double c = 0.0;
};

SiLine inSi(const FitLine& line, double distanceUnit, double timeUnit)
{
    const double tu2 = timeUnit * timeUnit;
    return {line.trueSlope * tu2 / (distanceUnit * distanceUnit), line.trueIntercept * tu2};
}

} // namespace

double layerHue(int i)
{
    const long long k = static_cast<long long>(i / 0.433);
    return static_cast<double>(k % 10) / 10.0;
}

std::vector<int> fitColumns(const PickTable& table, int halfSpace, bool reflections)
{
    const int reflectors = std::min(halfSpace - 1, reflections ? table.groupCount() : 1);
    std::vector<int> columns;
    for (int r = 1; r <= reflectors; ++r)
        if (const int c = table.pickColumn(r); c >= 0)
            columns.push_back(c);
    return columns;
}

std::optional<FitLineEnds> fitLineEnds(const dixLayer& d, double distanceUnit, double timeUnit,
                                       const FitCanvasRange& range)
{
    if (!std::isfinite(d.slope) || !std::isfinite(d.intercept))
        return std::nullopt;
    const double du2 = distanceUnit * distanceUnit;
    const double tu2 = timeUnit * timeUnit;
    FitLineEnds e;
    e.x_raw_left = 0;
    e.y_raw_left = d.intercept / tu2;
    e.x_raw_right = range.x_Max;
    e.y_raw_right = (range.x_Max * du2 * d.slope + d.intercept) / tu2;
    // A horizontal line never meets the top of the range: it keeps x_Max.
    if (e.y_raw_right > range.y_Max && d.slope != 0) {
        e.y_raw_right = range.y_Max;
        e.x_raw_right = (range.y_Max - e.y_raw_left) * tu2 / d.slope / du2;
    }
    if (e.x_raw_left < range.x_Min) {
        e.x_raw_left = range.x_Min;
        e.y_raw_left = (range.x_Min * du2 * d.slope + d.intercept) / tu2;
    }
    if (!finite(e))
        return std::nullopt;
    return e;
}

InvertPicksRun invertPicks(const std::vector<int>& columns, const std::function<dixLayer(int column)>& invertReflection,
                           double distanceUnit, double timeUnit, const FitCanvasRange& range)
{
    InvertPicksRun run;
    run.sumResult = "Best fit results:";
    int r = 1;
    for (const int column : columns) {
        const dixLayer d = invertReflection(column);
        run.myDixLayer.push_back(d);
        if (d.numPoints < 0) {
            append(run.sumResult, eol, "Reflector ", IntStr(r), d.comment);
            break;
        }
        run.sumResult += fitBlock(r, d);
        const std::optional<FitLineEnds> ends = fitLineEnds(d, distanceUnit, timeUnit, range);
        if (!ends)
            break;
        run.lines.push_back({r, *ends});
        ++r;
    }
    return run;
}

std::string fitStatistics(const std::vector<FitLine>& lines, double distanceUnit, double timeUnit)
{
    std::string text;
    append(text, eol, "CURRENT LINES:", eol);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto [s, c] = inSi(lines[i], distanceUnit, timeUnit);
        const std::string number = IntStr(static_cast<long long>(i));
        const double t0 = std::sqrt(c);
        const double v = 1 / std::sqrt(s);
        const double h = std::sqrt(c / s) / 2;
        // Only a line that rises from a time at zero offset stands for a real
        // velocity, time and thickness.  A vertical line, or one shrunk to a
        // point, has no slope; a flat one (or one so nearly flat that its
        // numbers overflow) an infinite velocity.
        const char* why = nullptr;
        if (!std::isfinite(s) || !std::isfinite(c))
            why = verticalLine;
        else if (s < 0 || c < 0)
            why = negativeLine;
        else if (!std::isfinite(v) || !std::isfinite(h))
            why = flatLine;
        if (why) {
            append(text, "Line ", number, eol, "   *** ", aphysical, why, eol);
            continue;
        }
        append(text, "Line ", number, " has", eol);
        append(text, "    2-way traveltime ", Str(t0), " s", eol);
        append(text, "    RMS velocity ", Str(v), " m/s", eol);
        append(text, "    RMS thickness ", Str(h), " m", eol);
    }
    return text;
}

std::string lineReadoutText(std::optional<double> appVel, std::optional<double> intercept, double distanceUnit,
                            double timeUnit, double speedUnit)
{
    // The canvas sends sqrt(1 / slope) and sqrt(value at zero offset) as they
    // come: infinite for a flat line, zero for a vertical one, not a number
    // below zero.  Such a line is named as Fit Statistics names it.
    const std::optional<double> v =
        appVel ? std::optional<double>(*appVel * distanceUnit / timeUnit / speedUnit) : std::nullopt;
    const char* why = nullptr;
    if ((appVel && *appVel == 0) || (intercept && std::isinf(*intercept)))
        why = verticalLine;
    else if ((appVel && std::isnan(*appVel)) || (intercept && std::isnan(*intercept)))
        why = negativeLine;
    else if (v && !std::isfinite(*v))
        why = flatLine;
    if (why)
        return std::string("Line ") + aphysical + why;

    std::string text;
    if (v)
        append(text, "RMS Vel.=", Utilities::formattedString(*v), speedUnit <= 500 ? " m/s" : " km/s");
    if (intercept)
        append(text, " 2-way tt.=", Utilities::formattedString(*intercept), timeUnit <= 0.1 ? " ms" : " s");
    return text;
}

ModelFromLines modelFromLines(const std::vector<FitLine>& lines, int layersAbove, double distanceUnit,
                              double timeUnit)
{
    ModelFromLines result;
    const auto stop = [&result](const char* first, int written, const char* second, const char* third) {
        append(result.status, first, IntStr(written), second, third);
        return result;
    };
    double Va = 0.0;
    double Ta = 0.0;
    for (int i = 1; i <= layersAbove; ++i) {
        if (i >= static_cast<int>(lines.size()))
            return stop("Model to refl. ", i - 1, " from lines; next line slope or intercept negative.",
                        " Make line have positive slope and intercept.");
        const auto [a, b] = inSi(lines[static_cast<std::size_t>(i)], distanceUnit, timeUnit);
        // A flat line has no velocity at all: it is refused with the falling ones.
        if (a <= 0 || b < 0)
            return stop("Model to refl. ", i - 1, " from lines; next line slope or intercept negative.",
                        " Make line have positive slope and intercept.");
        const double Vb = 1 / std::sqrt(a);
        const double Tb = std::sqrt(b);
        std::optional<layer> next;
        if (i == 1) {
            layer l;
            l.velocity = Vb;
            l.thickness = std::sqrt(b / a) / 2;
            if (l.velocity > 0 && std::isfinite(l.velocity) && std::isfinite(l.thickness))
                next = l;
        } else {
            next = dixCalc(Va, Vb, Ta, Tb);
        }
        Va = Vb;
        Ta = Tb;
        if (!next)
            return stop("Model to layer ", i - 1, " from lines then imaginary velocity.",
                        " Lower upper vel. or raise lower velocity.");
        if (next->thickness < 0)
            return stop("Model OK to refl. ", i - 1, " from lines; negative thickness below.",
                        " Lower time must be greater than upper.");
        // A value the model file could not hold again is no more use than an
        // imaginary one.
        if (!FileValues::inRange(next->thickness, FileValues::thickness) || !(next->velocity > 0) ||
            !FileValues::inRange(next->velocity, FileValues::velocity))
            return stop("Model to layer ", i - 1, " from lines then imaginary velocity.",
                        " Lower upper vel. or raise lower velocity.");
        result.layers.push_back(*next);
    }
    result.status = "Model derived from lines in fit window.";
    result.succeeded = true;
    return result;
}
