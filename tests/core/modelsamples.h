#pragma once
// A three-layer model with awkward numbers, and the comparison of two models
// as a model file keeps them: for the model-file tests of the core and of
// the platform's file writer; and layered models for the cross-section.

#include "core/earthmodel.h"

#include <gtest/gtest.h>

#include <tuple>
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

// Layers given as (thickness, velocity, dip) from the top, the last one the
// half-space; the geophones placed as the model window places them.
inline EarthModel layeredModel(const std::vector<std::tuple<double, double, double>>& layers, int geophones = 10,
                               double offset = 10, double spacing = 10)
{
    EarthModel m;
    layer pseudo;
    pseudo.velocity = 0.001;
    m.layers = {pseudo};
    for (const auto& [h, v, dip] : layers) {
        layer l;
        l.thickness = h;
        l.velocity = v;
        l.dip = dip;
        m.layers.push_back(l);
    }
    m.layers.back().thickness = halfSpaceThickness;
    m.numGeophone = geophones;
    m.shotOffset = offset;
    m.spacing = spacing;
    m.phones.assign(std::size_t(geophones) + 1, geophone{});
    updatePhones(m);
    return m;
}
