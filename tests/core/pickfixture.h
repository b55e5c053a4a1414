#pragma once
// A hand-filled model for the pick-table tests: reflector j lies under a
// medium of rms velocity 2000 m/s with a zero-offset time of 0.1 * j s.

#include "core/earthmodel.h"

#include <cmath>

inline EarthModel pickModel(int geophones, int reflectors, double offset = 10, double spacing = 10)
{
    EarthModel m;
    m.layers.resize(reflectors + 2);
    m.numGeophone = geophones;
    m.shotOffset = offset;
    m.spacing = spacing;
    m.phones.resize(geophones + 1);
    for (int g = 1; g <= geophones; ++g) {
        geophone& p = m.phones[g];
        p.x = offset + (g - 1) * spacing;
        p.airwavetime = p.x / 335.0;
        p.directWaveTime = p.x / 1000.0;
        p.groundrolltime = p.directWaveTime / 0.45;
        p.firstRefractionTime = 0.004 + p.x / 3000.0;
        p.reflectionTime.assign(reflectors + 1, 0.0);
        for (int j = 1; j <= reflectors; ++j)
            p.reflectionTime[j] = std::sqrt(p.x * p.x / (2000.0 * 2000.0) + 0.01 * j * j);
    }
    return m;
}
