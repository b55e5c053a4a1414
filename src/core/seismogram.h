#pragma once
// The Plot window's synthetic seismograms in plain arithmetic: the source
// pulse, one trace per geophone made of a pulse at every shown arrival, the
// time range that shows every arrival, and the graph title.
//
// The traces are in display units: time in units of timeUnit seconds along
// x, distance in units of distanceUnit metres along y.  An arrival that does
// not exist (noArrivalTime) is never laid on a trace nor counted in a time
// range, so a missing head wave cannot stretch a trace or the plot.

#include "core/arrivals.h"
#include "core/earthmodel.h"

#include <string>
#include <vector>

constexpr int pulseSampleCount = 21;
constexpr double defaultPulseLength = 0.015;   // s

// The source pulse, an inverted Ricker wavelet: samples 1 to 21 (element 0
// unused) at x = (i - 11) / 2.5, (x² - 1)·exp(-x²/2); sample 11 is -1.
std::vector<double> makePulse();

// The pulse length the traces are built with: the setting, or the default
// when the setting is not a positive number.
double tracePulseLength(double setting);

// One arrival on a trace: its time (display units) and signed amplitude.
struct TraceArrival {
    double time = 0.0;
    double coeff = 0.0;
};

// The shown arrivals of one geophone in their fixed order (direct wave,
// airwave, first refraction, ground roll, then the reflections from the
// first reflector down), times divided by timeUnit.  Times that do not
// exist (noArrivalTime, or not finite) are left out.
std::vector<TraceArrival> traceArrivals(const geophone& phone, const ArrivalsShown& shown, double timeUnit);
// The same into list, which keeps its memory for the next geophone.
void traceArrivals(const geophone& phone, const ArrivalsShown& shown, double timeUnit,
                   std::vector<TraceArrival>& list);

// The largest |coefficient| of the shown types: geophone 1 stands for the
// direct wave, airwave, first refraction and ground roll; the reflections
// of every geophone count.  0 when nothing is shown.
double largestCoefficient(const EarthModel& m, const ArrivalsShown& shown);

// The samples of one trace, from index 1 (element 0 unused): X time, Y
// distance, of equal length.
struct TracePoints {
    std::vector<double> X{0.0};
    std::vector<double> Y{0.0};
};

// Lays one pulse per arrival onto the baseline y0, the earliest first (equal
// times in their given order), samples dt apart, sample p of an arrival of
// amplitude a at y0 - pulse(p)·a·scale.  A pulse that starts before the
// trace's last sample is summed onto the samples after its time, the rest
// appended.  The trace starts on the baseline at time 0, or at the earliest
// arrival when that is earlier, and ends with a baseline sample one dt after
// its last.  At most 22 samples per arrival and 2 more.
TracePoints layPulses(const std::vector<double>& pulse, std::vector<TraceArrival> arrivals, double y0, double dt,
                      double scale);

struct TraceSettings {
    ArrivalsShown shown;
    double timeUnit = 0.001;      // s per display time unit
    double distanceUnit = 1.0;    // m per display distance unit
    double yMin = 0.0;            // the plot's distance range (display units)
    double yMax = 0.0;
    double pulseLength = defaultPulseLength;   // s; see tracePulseLength
};

// Sample interval of a trace in display time units: the pulse (of the
// length tracePulseLength gives) spans 20 intervals.
double traceSampleInterval(const std::vector<double>& pulse, const TraceSettings& s);

// Every geophone's trace, elements 1 to numGeophone: the baseline at the
// geophone's distance, the strongest shown arrival swinging by the distance
// range divided by the number of geophones.  When no shown arrival has any
// amplitude the traces are flat.
std::vector<TracePoints> buildTraces(const EarthModel& m, const std::vector<double>& pulse, const TraceSettings& s);

// The latest shown arrival of any geophone, in display units (timeUnit
// seconds); times at or below 0 and times that do not exist count for
// nothing, and the first refraction only where a refractor exists.  0 when
// there is none.
double latestArrival(const EarthModel& m, const ArrivalsShown& shown, double timeUnit);

// The time range that shows every shown arrival with its whole pulse: 0 to
// the latest arrival (0.2 s when there is none) plus the pulse length, in
// display units.
struct TimeRange {
    double left = 0.0;
    double right = 0.0;
};
TimeRange allArrivalsRange(const EarthModel& m, const ArrivalsShown& shown, double timeUnit, double pulseLength);

// "Model traces for direct, air, ground roll, first refracted, 2 reflected
// waves": the model window's title in place of "Model" unless it reads
// "Model Table" (in any case), then the shown types.
std::string plotTitle(const std::string& modelTitle, const ArrivalsShown& shown, const EarthModel& m);
