/*
 * Lays out squared offsets and squared times in parallel arrays for plotting, and rescales line
 * ends when the display units switch. fitPoints passes over the table rows once per reflector,
 * hides rows without a usable time, and repeats the pass with model times where no pick was found.
 * The titles serve as the record of the old units: lineEndChange compares them with the new units,
 * so it must see them before they are replaced, and changedLineEnd then applies its answer.
 */
#include "core/fitpoints.h"

#include <algorithm>
#include <optional>

namespace {

double squared(double v)
{
    return v * v;
}

// Symbol code 4 draws nothing: the points still count and show their bars.
constexpr std::int32_t noSymbol = 4;

const char* const metresTitle = "Distance^2 (m^2)";
const char* const kilometresTitle = "Distance^2 (km^2)";
const char* const secondsTitle = "Time^2 (s^2)";
const char* const millisecondsTitle = "Time^2 (ms^2)";

} // namespace

FitPoints fitPoints(const PickTable& table, const EarthModel& model, const FitPointsView& view)
{
    FitPoints f;
    const int numGeophone = std::max(model.numGeophone, 0);
    // Index 0 of phones is not a geophone; an empty list gives -1, which no geophone number can
    // pass.
    const int phoneCount = static_cast<int>(model.phones.size()) - 1;
    f.reflectorCount = view.reflections ? std::max(model.halfSpace() - 1, 1) : 1;
    const std::size_t n = static_cast<std::size_t>(numGeophone) * static_cast<std::size_t>(f.reflectorCount);
    f.xd_Data.assign(n + 1, 0.0);
    f.yd_Data.assign(n + 1, 0.0);
    f.shape.assign(n + 1, 0);
    f.pt_vis.assign(n + 1, 0);
    f.xd_err.assign(n + 1, 0.0);
    f.yd_err.assign(n + 1, 0.0);
    f.atModelTimes.assign(static_cast<std::size_t>(f.reflectorCount) + 1, false);

    const double du = view.distanceUnit;
    const double tu = view.timeUnit;
    // A time of this reflector in a row, shown units; nothing for an empty
    // cell, a column the table lacks, or a row whose geophone the model does
    // not have (such a point could not be placed).
    const auto timeAt = [&](int row, int column) -> std::optional<double> {
        const int g = table.geophoneOfRow(row);
        if (column < 0 || g < 1 || g > std::min(numGeophone, phoneCount))
            return std::nullopt;
        const std::optional<double> t = table.value(row, column);
        if (!t)
            return std::nullopt;
        return *t / tu;
    };

    // p runs on across reflectors: with 3 geophones, reflector 2 starts at p = 4.
    std::size_t p = 1;
    for (int r = 1; r <= f.reflectorCount; ++r) {
        const std::size_t first = p;
        const int pickColumn = table.pickColumn(r);
        const int errorColumn = table.uncertaintyColumn(r);
        int count = 0;
        for (int g = 1; g <= numGeophone; ++g, ++p) {
            const int row = g - 1;
            const int n = table.geophoneOfRow(row);
            // The offset comes from the geophone the row names, not from the row's position.
            // Squaring drops the sign, so -20 m and 20 m both land at 400 m^2.
            f.xd_Data[p] = n >= 1 && n <= phoneCount ? squared(model.phones[static_cast<std::size_t>(n)].x / du) : 0.0;
            const std::optional<double> t = timeAt(row, pickColumn);
            f.yd_Data[p] = t ? squared(*t) : 0.0;
            f.shape[p] = view.symbolsShown ? r - 1 : noSymbol;
            f.pt_vis[p] = t ? 1 : 0;
            count += t ? 1 : 0;
            // The uncertainty u of a time t carried over to t^2.
            if (table.hasUncertainties()) {
                const std::optional<double> u = errorColumn >= 0 ? table.value(row, errorColumn) : std::nullopt;
                // The derivative of t^2 is 2t, so the bar is 2ut: 50 ms with an uncertainty of 2
                // ms gives 200 ms^2. An empty uncertainty or a missing time gives 0.
                f.yd_err[p] = 2 * (u ? *u / tu : 0.0) * (t ? *t : 0.0);
            } else {
                f.yd_err[p] = -1;
            }
            f.xd_err[p] = -1;
        }
        const int modelColumn = table.modelTimeColumn(r);
        if (count == 0 && view.reflections && modelColumn >= 0) {
            f.atModelTimes[static_cast<std::size_t>(r)] = true;
            // Goes back over the same block, overwriting times, visibility and errors but keeping
            // the offsets and symbols already set. The loop ends where the first one did, so the
            // next reflector's block still starts in the right place.
            p = first;
            for (int g = 1; g <= numGeophone; ++g, ++p) {
                const std::optional<double> t = timeAt(g - 1, modelColumn);
                f.yd_Data[p] = t ? squared(*t) : 0.0;
                f.pt_vis[p] = t ? 1 : 0;
                count += t ? 1 : 0;
                f.yd_err[p] = -1;
                f.xd_err[p] = -1;
            }
        }
        f.visibleCount += count;
    }
    return f;
}

std::string fitXTitle(double distanceUnit)
{
    return distanceUnit >= 10 ? kilometresTitle : metresTitle;
}

std::string fitYTitle(double timeUnit)
{
    return timeUnit <= 0.1 ? millisecondsTitle : secondsTitle;
}

LineEndChange lineEndChange(double distanceUnit, double timeUnit, const std::string& xTitle,
                            const std::string& yTitle)
{
    LineEndChange c;
    // At exactly 10 neither branch applies and the x ends stay as they are.
    if (distanceUnit < 10 && xTitle != metresTitle)
        c.x = 1;
    else if (distanceUnit > 10 && xTitle != kilometresTitle)
        c.x = -1;
    // Unlike the x test, this one needs the exact title of the other unit, so any other y title
    // leaves the ends alone.
    if (timeUnit < 0.1 && yTitle == secondsTitle)
        c.y = 1;
    else if (timeUnit > 0.1 && yTitle == millisecondsTitle)
        c.y = -1;
    return c;
}

double changedLineEnd(double value, int change)
{
    // The units differ by 1000 and the axes are squared, hence 10^6: 0.25 km^2 becomes 250000 m^2.
    if (change > 0)
        return value * 1e6;
    if (change < 0)
        return value / 1e6;
    return value;
}
