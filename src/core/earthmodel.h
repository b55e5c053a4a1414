#pragma once
// The layered earth, the geophone spread and the forward model that fills
// every geophone with its arrival times and amplitude coefficients.  Plain
// C++: the windows read and write these records directly.

#include "core/progress.h"

#include <optional>
#include <vector>

// Where two head-wave lines time = t + x / v cross.
struct CrossOver {
    double distance = 0.0;
    double time = 0.0;
};

struct layer {
    double thickness = 0.0;        // m, vertically under the forward shot
    double velocity = 0.0;         // m/s
    double dip = 0.0;              // degrees; positive: the base rises towards the reverse shot
    double forwardIntercept = 0.0; // s, head wave along the top of this layer
    double reverseIntercept = 0.0; // s
    double forwardSpeed = 0.0;     // m/s, apparent
    double reverseSpeed = 0.0;     // m/s, apparent

    double dipr() const;                       // dip in radians
    double depth(double a, double x) const;    // depth of the base at x below a top at depth a
    std::optional<CrossOver> ForwardCrossOver(const layer& other) const;
    std::optional<CrossOver> ReverseCrossOver(const layer& other) const;
};

struct geophone {
    double x = 0.0;                 // m from the forward shot
    double observedTime = 0.0;
    double airwavetime = 0.0;
    double groundrolltime = 0.0;
    std::vector<double> reflectionTime = {0.0};   // used from index 1, one per reflector
    double directWaveTime = 0.0;
    double firstRefractionTime = 0.0;
    double airwaveCoeff = 0.0;
    double directWaveCoeff = 0.0;
    double firstRefractionCoeff = 0.0;
    double groundRollCoeff = 0.0;
    std::vector<double> reflectionCoeff = {0.0};  // used from index 1
};

constexpr double halfSpaceThickness = 9e10;  // m
constexpr double noArrivalTime = 9e99;       // s: a head wave that does not exist

struct EarthModel {
    std::vector<layer> layers;       // [0] pseudo-layer, back() the half-space
    std::vector<geophone> phones;    // [1..numGeophone]; [0] unused
    int numGeophone = 0;
    double shotOffset = 0.0;         // m
    double spacing = 0.0;            // m

    int halfSpace() const { return static_cast<int>(layers.size()) - 1; }
};

// Distance from the forward to the reverse shot: the spread and an offset at
// either end.
double shotDistance(const EarthModel& m);

// Fills every geophone with its times and coefficients and every layer with
// its head-wave intercepts and apparent speeds.  A refractor gives a geophone
// no head wave (noArrivalTime) where a base above it has reached the surface
// or the base over it between the shot and that geophone.  A large model is
// computed on calculationThreads(m) threads.
void calculateTimes(EarthModel& m);
// The same on the given number of threads (1: this thread alone); the
// results are the same, bit for bit, whatever the number.
void calculateTimes(EarthModel& m, int threads);
// calculateTimes(m, threads) counting the geophones done in progress; it ends
// early, with the times incomplete, once progress.stop is set, and then
// answers false.
bool calculateTimes(EarthModel& m, int threads, CalculationProgress& progress);
// A measure of a calculation's work, growing as the geophones times the
// square of the layers (each reflection is traced through the layers above
// it).  A model of 1,000 geophones and 20 layers measures 400,000.
double calculationWork(const EarthModel& m);
// The threads calculateTimes uses: one for a small model, where starting
// threads costs more than it saves; else up to one per core, each with a
// share of at least 5,000 geophone-layer pairs.
int calculationThreads(const EarthModel& m);
// What a window's work for m holds: the model times the Data window gathers,
// the arrivals the Plot window lays out (four a geophone, and one for every
// reflector).
double windowWork(const EarthModel& m);
// Head-wave intercepts and apparent speeds of refractor i alone.  A refractor
// that no real ray reaches gets intercepts 0 and keeps its speeds; so does a
// shot whose head wave cannot rise to the spread (an apparent slowness of 0
// or below), for that shot alone.  Under the reverse shot each layer is
// measured from the deepest base above it, 0 where it has pinched out.
void setLayerTimes(EarthModel& m, int i);
// Two-way time of the reflection off the base of layer k - 1 at geophone g,
// the layers above taken as flat.  Layers without thickness take no part;
// noArrivalTime when a layer above has thickness but no speed, or k or g is
// out of range.
double reflectTime(const EarthModel& m, int k, int g);
// The layer between two reflectors from their rms velocities and times;
// nothing when its velocity would be imaginary or it would not be finite.
std::optional<layer> dixCalc(double Va, double Vb, double Ta, double Tb);
// Geophone distances from the shot offset and spacing.
void updatePhones(EarthModel& m);
