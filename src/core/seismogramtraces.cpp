/*
 * Turns a model's geophones into compact per-trace data and picks which traces and labels a
 * drawing shows. The constructor fixes one sample interval and one scale for the whole set, then
 * records each geophone's baseline, reach and arrival count, storing the arrivals through keep
 * unless they are borrowed. arrivals fetches a trace's list from either source, and trace lays
 * samples from it. keep must run before the new trace's end goes into mFirst, because it reads the
 * previous trace's count there.
 */
#include "core/seismogramtraces.h"

#include "core/canvasstate.h"
#include "core/numbers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

SeismogramTraces::SeismogramTraces() = default;

SeismogramTraces::SeismogramTraces(const EarthModel& m, const std::vector<double>& pulse, const TraceSettings& s,
                                   CalculationProgress* progress, TraceHolding holding)
    : mPulse(pulse), mShown(s.shown), mTimeUnit(s.timeUnit)
{
    // The same interval, scale and traces as buildTraces.
    const int n = std::max(0, m.numGeophone);
    // With no geophone to show, size() stays 0 while built() still answers true.
    if (n < 1 || m.phones.size() < 2)
        return;
    mInterval = traceSampleInterval(pulse, s);
    const double M = largestCoefficient(m, s.shown);
    // A range of 100, 10 geophones and a largest coefficient of 0.5 give (100 / 10) / 0.5 = 20, so
    // that arrival swings 10 units. A largest coefficient of 0 gives flat traces instead of a
    // division by zero.
    mScale = M > 0 ? ((s.yMax - s.yMin) / n) / M : 0.0;
    const std::size_t count = std::min(static_cast<std::size_t>(n), m.phones.size() - 1);
    if (holding == TraceHolding::Borrowed)
        mPhones = m.phones.data();

    double peak = 0.0;
    for (std::size_t p = 1; p < pulse.size(); ++p)
        peak = std::max(peak, std::abs(pulse[p]));

    mBaselines.reserve(count + 1);
    mReach.reserve(count + 1);
    mFirst.reserve(count + 2);
    std::vector<TraceArrival> list;
    for (std::size_t g = 1; g <= count; ++g) {
        // A stop keeps the traces finished so far, and size() counts just those, since baseline,
        // reach and count are pushed together below.
        if (progress && progress->stop.load(std::memory_order_relaxed)) {
            mBuilt = false;
            return;
        }
        const geophone& phone = m.phones[g];
        traceArrivals(phone, s.shown, s.timeUnit, list);
        double reach = 0.0;
        // The swings are added as if every pulse peaked at the same sample, so overlapping pulses
        // cannot swing past this sum.
        for (const TraceArrival& a : list)
            reach += std::abs(a.coeff * mScale) * peak;
        if (!mPhones)
            keep(list, count);
        mBaselines.push_back(phone.x / s.distanceUnit);
        mReach.push_back(reach);
        mFirst.push_back(mFirst.back() + list.size());
        if (progress)
            progress->done.fetch_add(1, std::memory_order_relaxed);
    }
}

void SeismogramTraces::keep(const std::vector<TraceArrival>& list, std::size_t count)
{
    if (mTimes.empty())
        // Neighbouring geophones show the same arrivals: room for all at once.
        mTimes.reserve(list.size() * count);
    for (const TraceArrival& a : list)
        mTimes.push_back(a.time);
    // The coefficients of the trace before, when they are the same.
    const std::size_t g = mCoefficientStart.size();
    const std::size_t before = mCoefficientStart.back();
    // The counts are compared first, so std::equal stays within the stored coefficients. Three
    // geophones with coefficients {1, 0.5} store six times but two coefficients, each trace
    // starting at 0.
    const bool shared = g > 1 && mFirst.at(g) - mFirst.at(g - 1) == list.size() &&
                        std::equal(list.begin(), list.end(), mCoefficients.begin() + std::ptrdiff_t(before),
                                   [](const TraceArrival& a, double c) { return a.coeff == c; });
    if (shared) {
        mCoefficientStart.push_back(before);
    } else {
        mCoefficientStart.push_back(mCoefficients.size());
        for (const TraceArrival& a : list)
            mCoefficients.push_back(a.coeff);
    }
}

SeismogramTraces SeismogramTraces::holdingItsOwn() const
{
    SeismogramTraces own = *this;
    if (!mPhones)
        return own;
    // A borrower's mTimes and mCoefficients are empty, so just the index vectors are reset before
    // keep fills them. The lists are read through this object, which still has its pointer.
    own.mPhones = nullptr;
    own.mFirst.assign(1, 0);
    own.mFirst.push_back(0);
    own.mCoefficientStart.assign(1, 0);
    for (std::size_t g = 1; g <= size(); ++g) {
        const std::vector<TraceArrival> list = arrivals(g);
        own.keep(list, size());
        own.mFirst.push_back(own.mFirst.back() + list.size());
    }
    return own;
}

std::vector<TraceArrival> SeismogramTraces::arrivals(std::size_t g) const
{
    if (mPhones) {
        // A bare pointer has no bounds check of its own, unlike the at() calls used for kept
        // arrivals.
        if (g < 1 || g > size())
            throw std::out_of_range("no such trace");
        return traceArrivals(mPhones[g], mShown, mTimeUnit);
    }
    const std::size_t first = mFirst.at(g), end = mFirst.at(g + 1);
    const std::size_t c = mCoefficientStart.at(g);
    std::vector<TraceArrival> list;
    list.reserve(end - first);
    for (std::size_t i = first; i < end; ++i)
        list.push_back({mTimes[i], mCoefficients[c + (i - first)]});
    return list;
}

TracePoints SeismogramTraces::trace(std::size_t g) const
{
    return layPulses(mPulse, arrivals(g), mBaselines.at(g), mInterval, mScale);
}

std::size_t SeismogramTraces::memoryBytes() const
{
    return sizeof(*this) + (mPulse.capacity() + mBaselines.capacity() + mReach.capacity() + mTimes.capacity() +
                            mCoefficients.capacity()) *
                               sizeof(double) +
           (mFirst.capacity() + mCoefficientStart.capacity()) * sizeof(std::size_t);
}

bool tracesOutnumberRows(const SeismogramTraces& traces, const CanvasState& canvas)
{
    return static_cast<double>(traces.size()) > double(canvas.y_bottom) - double(canvas.y_top);
}

std::vector<std::size_t> tracesInView(const SeismogramTraces& traces, const CanvasState& canvas, double top,
                                      double bottom, double margin)
{
    std::vector<std::size_t> shown;
    const std::size_t n = traces.size();
    if (n < 1 || !canvas.scalesUsable())
        return shown;
    // The row of a trace's origin, rounded as the drawing rounds it.
    const auto row = [&](std::size_t g) { return Int32(canvas.YSreal(traces.baseline(g))); };
    const bool thin = tracesOutnumberRows(traces, canvas);
    std::int32_t here = row(1);
    for (std::size_t g = 1; g <= n; ++g) {
        // Rows 10, 10, 10, 11, 11 in a thinned plot leave traces 1, 3 and 5 as candidates. Each
        // row is worked out once and carried into the next pass.
        const std::int32_t next = g < n ? row(g + 1) : here;
        const std::int32_t r = here;
        here = next;
        // The first trace stays too, so that every arrival's curve starts
        // where the spread starts.
        if (thin && g > 1 && g < n && next == r)
            continue;
        const double reach = traces.reach(g) * canvas.scale_y + margin;
        if (double(r) + reach < top || double(r) - reach > bottom)
            continue;
        shown.push_back(g);
    }
    return shown;
}

std::vector<std::size_t> labelsStandingApart(const std::vector<double>& baselines, double textHeight)
{
    std::vector<std::size_t> kept;
    if (baselines.empty())
        return kept;
    const auto apart = [&](std::size_t a, std::size_t b) {
        return std::abs(std::floor(baselines[a]) - std::floor(baselines[b])) >= textHeight;
    };
    for (std::size_t i = 0; i < baselines.size(); ++i)
        if (kept.empty() || apart(kept.back(), i))
            kept.push_back(i);
    const std::size_t last = baselines.size() - 1;
    if (kept.back() != last) {
        // Baselines 10.2, 20.9, 31.1 and 35 with textHeight 12 first keep labels 0 and 2. The last
        // label lies 4 rows from label 2, so 2 is dropped and 0 and 3 remain.
        while (kept.size() > 1 && !apart(kept.back(), last))
            kept.pop_back();
        if (apart(kept.back(), last))
            kept.push_back(last);
    }
    return kept;
}
