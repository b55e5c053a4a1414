/*
 * Fills a PrefsRecord by hand with fixed values; its section rectangle is set but all zeros, which
 * is a different state from one left unset.
 */
#pragma once
// A preferences record with every field away from its default.

#include "core/prefsfile.h"

inline PrefsRecord sample()
{
    PrefsRecord p;
    p.significantDigits = 2;
    p.useErrorBars = true;
    p.pulseLength = 0.02;
    p.modelWindow = Utilities::WindowLimits{0, 50, 60, 500, 700};
    p.dataWindow = Utilities::WindowLimits{0, 100, 110, 400, 600};
    p.plotWindow = Utilities::WindowLimits{0, -3, 7, 101, 99};
    p.sectionWindow = Utilities::WindowLimits{0, 0, 0, 0, 0};
    p.distanceUnit = 1000;
    p.timeUnit = 1;
    p.speedUnit = 1000;
    return p;
}
