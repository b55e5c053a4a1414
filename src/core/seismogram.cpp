/*
 * Turns the arrival times and coefficients of an earth model into wiggle traces, one per geophone,
 * with the time range and title of their plot. buildTraces finds one sample interval and one
 * amplitude scale for all traces, then passes the arrivals of each phone through traceArrivals to
 * layPulses, which draws a pulse at each arrival and sums those that overlap. Pulses, phones,
 * reflections and the list of traces count from 1 with element 0 unused, but the points within a
 * trace count from 0. Times are divided by timeUnit on the way, so traces and ranges are in
 * display units.
 */
#include "core/seismogram.h"

#include "core/numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// noArrivalTime and above mean that the wave does not arrive. Rejecting NaN here also protects the
// sort in layPulses, which needs times that can be ordered.
bool exists(double time)
{
    return std::isfinite(time) && time < noArrivalTime;
}

// The last index of an array counted from 1; an empty array gives 0, so loops from 1 do not run.
std::size_t upperBound(const std::vector<double>& v)
{
    return v.empty() ? 0 : v.size() - 1;
}

bool sameTextIgnoringCase(const std::string& a, const std::string& b)
{
    // Giving both ends makes texts of different length unequal. The casts are needed because
    // tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::vector<double> makePulse()
{
    std::vector<double> pulse(pulseSampleCount + 1, 0.0);
    for (int i = 1; i <= pulseSampleCount; ++i) {
        // x runs from -4 at sample 1 to 4 at sample 21. The centre, sample 11, is -1, and
        // layPulses subtracts the pulse, so a positive coefficient peaks towards larger Y.
        const double x = (i - 11) / 2.5;
        const double q = x * x;
        pulse[static_cast<std::size_t>(i)] = (q - 1) * std::exp(-q / 2);
    }
    return pulse;
}

double tracePulseLength(double setting)
{
    // Zero would stack all 21 samples at one time and a negative length
    // would run the pulse backwards: neither draws a pulse.
    return setting > 0 && std::isfinite(setting) ? setting : defaultPulseLength;
}

std::vector<TraceArrival> traceArrivals(const geophone& phone, const ArrivalsShown& shown, double timeUnit)
{
    std::vector<TraceArrival> list;
    traceArrivals(phone, shown, timeUnit, list);
    return list;
}

void traceArrivals(const geophone& phone, const ArrivalsShown& shown, double timeUnit,
                   std::vector<TraceArrival>& list)
{
    // Clearing first lets a caller reuse one list for many phones. The order of the additions
    // below decides which of two equal times comes first in layPulses.
    list.clear();
    const auto add = [&](double time, double coeff) {
        if (exists(time))
            list.push_back({time / timeUnit, coeff});
    };
    if (shown.direct)
        add(phone.directWaveTime, phone.directWaveCoeff);
    if (shown.airwave)
        add(phone.airwavetime, phone.airwaveCoeff);
    if (shown.firstRefraction)
        add(phone.firstRefractionTime, phone.firstRefractionCoeff);
    if (shown.groundRoll)
        add(phone.groundrolltime, phone.groundRollCoeff);
    if (shown.reflections) {
        // The shorter array sets the limit, so a time is never paired with a coefficient that does
        // not exist.
        const std::size_t n = std::min(upperBound(phone.reflectionCoeff), upperBound(phone.reflectionTime));
        for (std::size_t j = 1; j <= n; ++j)
            add(phone.reflectionTime[j], phone.reflectionCoeff[j]);
    }
}

double largestCoefficient(const EarthModel& m, const ArrivalsShown& shown)
{
    double M = 0.0;
    // Phone 1 alone supplies these four coefficients, while reflections are searched over all
    // phones. Times are not consulted, so a coefficient counts even where its wave does not
    // arrive.
    if (m.phones.size() > 1) {
        const geophone& first = m.phones[1];
        if (shown.direct)
            M = std::max(M, std::abs(first.directWaveCoeff));
        if (shown.airwave)
            M = std::max(M, std::abs(first.airwaveCoeff));
        if (shown.firstRefraction)
            M = std::max(M, std::abs(first.firstRefractionCoeff));
        if (shown.groundRoll)
            M = std::max(M, std::abs(first.groundRollCoeff));
    }
    if (shown.reflections)
        for (std::size_t g = 1; g < m.phones.size(); ++g)
            for (std::size_t j = 1; j < m.phones[g].reflectionCoeff.size(); ++j)
                M = std::max(M, std::abs(m.phones[g].reflectionCoeff[j]));
    return M;
}

TracePoints layPulses(const std::vector<double>& pulse, std::vector<TraceArrival> arrivals, double y0, double dt,
                      double scale)
{
    const std::size_t P = upperBound(pulse);
    TracePoints trace;
    std::vector<double>& X = trace.X;
    std::vector<double>& Y = trace.Y;
    // Room for the first and last points and, per arrival, P pulse samples and one closing point.
    X.reserve(2 + arrivals.size() * (P + 1));
    Y.reserve(X.capacity());

    // Earliest first; among equal times the one given first.
    std::stable_sort(arrivals.begin(), arrivals.end(),
                     [](const TraceArrival& a, const TraceArrival& b) { return a.time < b.time; });
    // Starting no later than the earliest arrival, every pulse finds a sample
    // at or before its time to be laid after.
    const double start = arrivals.empty() ? 0.0 : std::min(0.0, arrivals.front().time);
    X.push_back(start);
    Y.push_back(y0);

    for (const TraceArrival& arrival : arrivals) {
        const double t = arrival.time;
        const double a = arrival.coeff * scale;
        const std::size_t last = X.size() - 1;
        std::size_t summed = 0;
        if (X[last] > t) {
            // The last sample not later than t; the samples after it take the
            // first pulse samples, by index.  Each earlier pulse left at most
            // P samples after its own time, so at most P follow here.
            std::size_t j = last;
            while (j > 1 && X[j] > t)
                --j;
            // With a step of 1 and 21 samples, an arrival at 10 leaves samples from 10 to 30 and a
            // closing one at 31. An arrival at 15 then finds 16 samples after its time: 16 pulse
            // values are summed into them and the other 5 are appended. The limit P keeps the
            // pulse index in range.
            summed = std::min(last - j, P);
            for (std::size_t k = j + 1; k <= j + summed; ++k)
                Y[k] -= pulse[k - j] * a;
        }
        for (std::size_t p = summed + 1; p <= P; ++p) {
            X.push_back(t + static_cast<double>(p - 1) * dt);
            Y.push_back(y0 - pulse[p] * a);
        }
        // A pulse standing alone is closed on the baseline, so the line to a later pulse runs
        // flat.
        if (summed == 0) {
            X.push_back(X.back() + dt);
            Y.push_back(y0);
        }
    }
    // Even a trace without arrivals gets a second point here, enough to draw a flat line.
    X.push_back(X.back() + dt);
    Y.push_back(y0);
    return trace;
}

double traceSampleInterval(const std::vector<double>& pulse, const TraceSettings& s)
{
    // 21 samples span 20 intervals, so a pulse of 0.015 s gives 0.75 when times are in ms. The
    // minimum of 1 prevents division by zero for a very short pulse array.
    const double intervals = std::max<double>(1.0, static_cast<double>(upperBound(pulse)) - 1);
    return tracePulseLength(s.pulseLength) / intervals / s.timeUnit;
}

std::vector<TracePoints> buildTraces(const EarthModel& m, const std::vector<double>& pulse, const TraceSettings& s)
{
    const int n = std::max(0, m.numGeophone);
    std::vector<TracePoints> traces(static_cast<std::size_t>(n) + 1);
    if (n < 1)
        return traces;
    const double dt = traceSampleInterval(pulse, s);
    const double M = largestCoefficient(m, s.shown);
    // No shown arrival with any amplitude: flat traces rather than a scale
    // divided by zero.
    const double S = M > 0 ? ((s.yMax - s.yMin) / n) / M : 0.0;
    const std::size_t count = std::min(static_cast<std::size_t>(n), m.phones.size() - 1);
    for (std::size_t g = 1; g <= count; ++g) {
        const geophone& phone = m.phones[g];
        traces[g] = layPulses(pulse, traceArrivals(phone, s.shown, s.timeUnit), phone.x / s.distanceUnit, dt, S);
    }
    return traces;
}

double latestArrival(const EarthModel& m, const ArrivalsShown& shown, double timeUnit)
{
    double tmax = 0.0;
    const auto take = [&](double time) {
        if (exists(time))
            tmax = std::max(tmax, time / timeUnit);
    };
    // The first refraction needs a refractor: a layer above the half-space.
    const bool refractor = m.halfSpace() >= 2;
    for (std::size_t g = 1; g < m.phones.size(); ++g) {
        const geophone& p = m.phones[g];
        if (shown.direct)
            take(p.directWaveTime);
        if (shown.airwave)
            take(p.airwavetime);
        if (shown.firstRefraction && refractor)
            take(p.firstRefractionTime);
        if (shown.groundRoll)
            take(p.groundrolltime);
        if (shown.reflections) {
            const std::size_t n = std::min(upperBound(p.reflectionCoeff), upperBound(p.reflectionTime));
            for (std::size_t j = 1; j <= n; ++j)
                take(p.reflectionTime[j]);
        }
    }
    return tmax;
}

TimeRange allArrivalsRange(const EarthModel& m, const ArrivalsShown& shown, double timeUnit, double pulseLength)
{
    double tmax = latestArrival(m, shown, timeUnit);
    // Zero means that no shown wave arrives after time 0; the axis then covers 0.2 s, or 200 in
    // ms.
    if (tmax == 0)
        tmax = 0.2 / timeUnit;
    // A pulse begins at its arrival time, so the range needs one more pulse length to hold the
    // last one: 120 ms with a 15 ms pulse ends at 135.
    return {0.0, tmax + tracePulseLength(pulseLength) / timeUnit};
}

std::string plotTitle(const std::string& modelTitle, const ArrivalsShown& shown, const EarthModel& m)
{
    std::string title =
        sameTextIgnoringCase(modelTitle, "Model Table") ? std::string("Model traces for ") : modelTitle + " traces for ";
    std::vector<std::string> names;
    if (shown.direct)
        names.emplace_back("direct");
    if (shown.airwave)
        names.emplace_back("air");
    if (shown.groundRoll)
        names.emplace_back("ground roll");
    if (shown.firstRefraction)
        names.emplace_back("first refracted");
    if (shown.reflections) {
        // The count comes from phone 1 and stands for the whole model, giving for example "Model
        // traces for direct, 3 reflected waves".
        const std::size_t reflectors = m.phones.size() > 1 ? upperBound(m.phones[1].reflectionCoeff) : 0;
        names.push_back(IntStr(static_cast<long long>(reflectors)) + " reflected");
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            title += ", ";
        title += names[i];
    }
    return title + " waves";
}
