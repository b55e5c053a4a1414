// Cost of one full forward computation for spreads and layer stacks from a
// classroom survey up to a long line over many layers.

#include "core/earthmodel.h"

#include <benchmark/benchmark.h>

namespace {

// Flat layers 10 m thick whose speeds grow with depth, over a half-space;
// geophones 10 m apart from 10 m off the shot.
EarthModel makeModel(int geophones, int layers)
{
    EarthModel m;
    layer pseudo;
    pseudo.velocity = 0.001;
    m.layers.push_back(pseudo);
    for (int i = 1; i <= layers; ++i) {
        layer l;
        l.thickness = i == layers ? halfSpaceThickness : 10.0;
        l.velocity = 500.0 * i;
        m.layers.push_back(l);
    }
    m.numGeophone = geophones;
    m.shotOffset = 10.0;
    m.spacing = 10.0;
    m.phones.resize(geophones + 1);
    updatePhones(m);
    return m;
}

void BM_calculateTimes(benchmark::State& state)
{
    EarthModel m = makeModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    calculateTimes(m);   // the geophone arrays take their size once, as after a first run
    for (auto _ : state) {
        calculateTimes(m);
        benchmark::DoNotOptimize(m.phones.back().reflectionTime.back());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * (state.range(1) - 1));
}

} // namespace

BENCHMARK(BM_calculateTimes)->Args({24, 3})->Args({96, 5})->Args({1000, 20})->ArgNames({"phones", "layers"});

BENCHMARK_MAIN();
