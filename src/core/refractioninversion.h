#pragma once
// Refraction inversion: pairs of straight travel-time lines, one from the
// forward and one from the reverse shot per layer, turned into layers with
// dipping bases.  Pair 1 is the direct wave through layer 1; pair k >= 2 the
// head wave along the top of layer k.  It inverts the head-wave relations of
// calculateTimes (earthmodel.h): the same angles, the same sign of dip, the
// thickness vertical beneath the forward shot.

#include "core/earthmodel.h"

#include <string>
#include <vector>

// A travel-time line through two points: time (display time units) against
// distance from the forward shot (display distance units).
struct TravelTimeLine {
    double x1 = 0.0, t1 = 0.0;
    double x2 = 0.0, t2 = 0.0;

    // Time per unit distance.
    double trueSlope() const;
    // The time at distance x.
    double TrueIntercept(double x) const;
};

extern const char* const velocitiesDecreaseMessage;
extern const char* const reciprocityMessage;
extern const char* const noRealRayMessage;

struct LineInversion {
    enum class Outcome { NoPairs, Inverted, Refused };
    Outcome outcome = Outcome::NoPairs;
    // Inverted: layers 1 to n (element 0 unused), the last the half-space
    // (thickness 9e10, dip 0); head-wave intercepts and speeds 0.
    std::vector<layer> layers;
    // Refused: what to tell the user.
    std::string message;
};

// lines from index 1 (element 0 unused): n = half their count, a last odd
// line unused.  shotSeparation in metres; the units are metres per display
// distance unit and seconds per display time unit.
//
// Refused, and nothing built, when a deeper pair has a higher apparent
// velocity than the one above it (either shot), when the deepest pair's
// times between the two shots differ by more than 15 % of the forward one,
// or when the lines give no real ray (an arcsine beyond 1, a division by
// zero, a speed that is not positive, a negative thickness).
LineInversion invertLines(const std::vector<TravelTimeLine>& lines, double shotSeparation, double distanceUnit,
                          double timeUnit);
