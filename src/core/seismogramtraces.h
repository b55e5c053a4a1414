#pragma once
// The Plot window's traces held compactly: for each geophone only the shown
// arrivals that its trace is laid from (their times in display units and
// their coefficients), its baseline and how far its pulses can swing.  A
// trace's samples are laid again whenever it is drawn; they come out exactly
// as buildTraces makes them.  A list of coefficients that a trace shares with
// the one before it (every geophone of a flat model has the same) is kept
// once.
//
// Beside it, the choice of the traces a drawing shows: those that can reach
// the rows being drawn and, where the plot holds more traces than it has
// pixel rows, only the last trace drawn in each row; and of their labels,
// those that stand apart.

#include "core/progress.h"
#include "core/seismogram.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CanvasState;

// Whether the traces keep the arrivals of each geophone themselves, or read
// them from the model's geophones whenever they are drawn (the model's
// geophone array must then stay where it is, unchanged, until they are let
// go or holdingItsOwn() has made traces of their own; moving the model
// keeps its geophones where they are).
enum class TraceHolding { Copied, Borrowed };

class SeismogramTraces {
public:
    // No traces.
    SeismogramTraces();

    // Every geophone's trace of model m, as buildTraces(m, pulse, s) lays
    // them.  With progress, the geophones done are counted in progress.done
    // and the build ends early once progress.stop is set (built() is then
    // false).
    SeismogramTraces(const EarthModel& m, const std::vector<double>& pulse, const TraceSettings& s,
                     CalculationProgress* progress = nullptr, TraceHolding holding = TraceHolding::Copied);

    bool borrows() const { return mPhones != nullptr; }
    // The same traces keeping their arrivals themselves.
    SeismogramTraces holdingItsOwn() const;

    // False when the build was stopped before its end.
    bool built() const { return mBuilt; }
    // The traces are 1 to size().
    std::size_t size() const { return mBaselines.size() - 1; }
    // Trace g's baseline: its geophone's distance in display units.
    double baseline(std::size_t g) const { return mBaselines.at(g); }
    // The furthest any sample of trace g lies from its baseline, in display
    // distance units (the swings of all its pulses added up).
    double reach(std::size_t g) const { return mReach.at(g); }
    // How many arrivals trace g is laid from.
    std::size_t arrivalCount(std::size_t g) const { return mFirst.at(g + 1) - mFirst.at(g); }
    // The samples of trace g, exactly as buildTraces gives them.
    TracePoints trace(std::size_t g) const;
    // The arrivals trace g is laid from, in their fixed order.
    std::vector<TraceArrival> arrivals(std::size_t g) const;
    // The bytes the traces hold (their vectors' capacities).
    std::size_t memoryBytes() const;

private:
    // Keeps a trace's arrivals, the coefficients shared with the trace
    // before when they are the same; count traces are to come in all.
    void keep(const std::vector<TraceArrival>& list, std::size_t count);

    std::vector<double> mPulse;
    // Borrowed: the model's geophones, and how their arrivals are shown.
    const geophone* mPhones = nullptr;
    ArrivalsShown mShown;
    double mTimeUnit = 1.0;
    double mInterval = 0.0;
    double mScale = 0.0;
    bool mBuilt = true;
    // By trace, from index 1.
    std::vector<double> mBaselines{0.0};
    std::vector<double> mReach{0.0};
    // Trace g has mFirst[g + 1] - mFirst[g] arrivals; kept, they are
    // mTimes[mFirst[g] .. mFirst[g + 1]), their coefficients starting at
    // mCoefficients[mCoefficientStart[g]].
    std::vector<std::size_t> mFirst{0, 0};
    std::vector<std::size_t> mCoefficientStart{0};
    std::vector<double> mTimes;
    std::vector<double> mCoefficients;
};

// Whether the traces outnumber the pixel rows of the plot on canvas.
bool tracesOutnumberRows(const SeismogramTraces& traces, const CanvasState& canvas);

// The traces a drawing on canvas shows, in drawing order: each that can reach
// the device rows top to bottom (its baseline's row, as the drawing rounds
// it, within its reach in pixels and margin more).  Where the traces
// outnumber the plot's pixel rows, a trace whose row the next trace's
// baseline shares is left out (the first trace always stays): that one is
// drawn over it, and every arrival's curve runs on through its neighbours.
std::vector<std::size_t> tracesInView(const SeismogramTraces& traces, const CanvasState& canvas, double top,
                                      double bottom, double margin);

// Of labels one text line tall (textHeight rows), their baselines at the
// rows given (unrounded) in drawing order, those that stand apart: indices
// into baselines, in order.  Two labels overlap where the whole rows their
// baselines lie in are fewer than textHeight apart; rows are taken whole
// downwards, so that the same labels stand apart wherever the plot is
// scrolled by whole pixels.  The walk keeps a label that stands apart from
// the last one kept, so the first label always stays; the last label,
// which marks the far end of the spread, then takes the place of the kept
// label it overlaps, unless that is the first.  The rows run one way along
// the spread, so that a label apart from the last one kept is apart from
// all.
std::vector<std::size_t> labelsStandingApart(const std::vector<double>& baselines, double textHeight);
