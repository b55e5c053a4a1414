#pragma once
// A three-layer model with awkward numbers, and the comparison of two models
// as a model file keeps them: for the model-file tests of the core and of
// the platform's file writer.  Layered models with their times computed, for
// the tests of what is drawn from them.

#include "core/earthmodel.h"

#include <gtest/gtest.h>

#include <vector>

inline EarthModel threeLayers()
{
    EarthModel m;
    layer pseudo;
    pseudo.velocity = 0.001;
    m.layers = {pseudo, {}, {}, {}};
    m.layers[1].thickness = 12.5;
    m.layers[1].velocity = 4000.0005;
    m.layers[2].thickness = 0.0452;
    m.layers[2].velocity = 1500;
    m.layers[3].thickness = halfSpaceThickness;
    m.layers[3].velocity = 8000;
    m.numGeophone = 24;
    m.shotOffset = -7.25;
    m.spacing = 2.5;
    m.phones.assign(25, geophone{});
    return m;
}

inline layer layerOf(double thickness, double velocity, double dip = 0)
{
    layer l;
    l.thickness = thickness;
    l.velocity = velocity;
    l.dip = dip;
    return l;
}

// Layers from the top under the pseudo-layer, the last made the half-space,
// over geophones `spacing` apart from `shotOffset` off the shot; times
// computed.
inline EarthModel layeredModel(const std::vector<layer>& fromTop, int geophones, double shotOffset, double spacing)
{
    EarthModel m;
    layer pseudo;
    pseudo.velocity = 0.001;
    m.layers.push_back(pseudo);
    m.layers.insert(m.layers.end(), fromTop.begin(), fromTop.end());
    m.layers.back().thickness = halfSpaceThickness;
    m.numGeophone = geophones;
    m.shotOffset = shotOffset;
    m.spacing = spacing;
    m.phones.resize(static_cast<std::size_t>(geophones) + 1);
    updatePhones(m);
    calculateTimes(m);
    return m;
}

inline void expectSameModel(const EarthModel& a, const EarthModel& b)
{
    EXPECT_EQ(a.numGeophone, b.numGeophone);
    EXPECT_EQ(a.shotOffset, b.shotOffset);
    EXPECT_EQ(a.spacing, b.spacing);
    ASSERT_EQ(a.layers.size(), b.layers.size());
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
        EXPECT_EQ(a.layers[i].thickness, b.layers[i].thickness) << "layer " << i;
        EXPECT_EQ(a.layers[i].velocity, b.layers[i].velocity) << "layer " << i;
        EXPECT_EQ(a.layers[i].dip, b.layers[i].dip) << "layer " << i;
    }
    EXPECT_EQ(a.phones.size(), b.phones.size());
}
