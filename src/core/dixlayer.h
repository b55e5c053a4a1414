#pragma once
// One reflector's straight-line fit of squared time against squared distance,
// turned into an rms velocity, a zero-offset two-way time and a depth.

#include <string>

struct dixLayer {
    double RMSvelocity = 0.0;   // m/s; -1 when the slope is not positive
    double RMStwoWayTime = 0.0; // s
    double corrCoeff = 0.0;     // of the squared data
    double RMSthickness = 0.0;  // m; -1 when the intercept is negative
    int numPoints = 0;          // picks used; -1 with fewer than two, 0 after a failed fit
    std::string comment;        // empty on success, else why the fit failed
    double slope = 0.0;         // s^2/m^2
    double intercept = 0.0;     // s^2
};
