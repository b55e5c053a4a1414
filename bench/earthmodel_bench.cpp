// Cost of one full forward computation for spreads and layer stacks from a
// classroom survey up to a long line over many layers, beside:
//  - the same computation on one thread,
//  - a plain reference that finds every reflection by a 60-step bisection on
//    the ray parameter,
//  - the core of one "Update Times and Plots" with the Data window open: the
//    computation, the pick table's rebuild and its misfit.

#include "core/earthmodel.h"
#include "core/picktable.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>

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

// The reference: for every geophone and reflector, 60 halvings of the ray
// parameter between 0 and the slowness of the fastest layer above, then the
// time along that ray.  The head waves and the simple arrivals are as cheap
// here as in the program and are left out.
void bisectionReference(EarthModel& m)
{
    const int n = m.halfSpace();
    for (int g = 1; g <= m.numGeophone; ++g) {
        geophone& p = m.phones[g];
        p.reflectionTime.resize(n);
        for (int k = 2; k <= n; ++k) {
            double vmax = 0.0;
            for (int i = 1; i < k; ++i)
                vmax = std::max(vmax, m.layers[i].velocity);
            const auto halfOffset = [&](double slowness) {
                double X = 0.0;
                for (int i = 1; i < k; ++i) {
                    const double s = slowness * m.layers[i].velocity;
                    X += m.layers[i].thickness * s / std::sqrt(1.0 - s * s);
                }
                return X;
            };
            double lo = 0.0, hi = 1.0 / vmax;
            for (int step = 0; step < 60; ++step) {
                const double mid = 0.5 * (lo + hi);
                (2.0 * halfOffset(mid) < p.x ? lo : hi) = mid;
            }
            double t = 0.0;
            for (int i = 1; i < k; ++i) {
                const double s = lo * m.layers[i].velocity;
                t += 2.0 * m.layers[i].thickness / (m.layers[i].velocity * std::sqrt(1.0 - s * s));
            }
            p.reflectionTime[k - 1] = t;
        }
    }
}

void setItems(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0) * (state.range(1) - 1));
}

void BM_calculateTimes(benchmark::State& state)
{
    EarthModel m = makeModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    calculateTimes(m);   // the geophone arrays take their size once, as after a first run
    for (auto _ : state) {
        calculateTimes(m);
        benchmark::DoNotOptimize(m.phones.back().reflectionTime.back());
    }
    state.counters["threads"] = calculationThreads(m);
    setItems(state);
}

void BM_calculateTimesOneThread(benchmark::State& state)
{
    EarthModel m = makeModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    calculateTimes(m, 1);
    for (auto _ : state) {
        calculateTimes(m, 1);
        benchmark::DoNotOptimize(m.phones.back().reflectionTime.back());
    }
    setItems(state);
}

void BM_bisectionReference(benchmark::State& state)
{
    EarthModel m = makeModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bisectionReference(m);
    for (auto _ : state) {
        bisectionReference(m);
        benchmark::DoNotOptimize(m.phones.back().reflectionTime.back());
    }
    setItems(state);
}

// What one press of "Update Times and Plots" does with the Data window open,
// short of drawing: the times, the table rebuilt once from them (every
// arrival shown) and the misfit of its picks.
void BM_updatePass(benchmark::State& state)
{
    EarthModel m = makeModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    calculateTimes(m);
    const PickTableView view{.reflections = true, .airwave = true, .groundRoll = true, .direct = true,
                             .firstRefraction = true};
    PickTable table;
    table.updateWavesShown(m, view);
    for (int r = 0; r < table.rowCount(); r += 3)
        table.setTime(r, 2, m.phones[static_cast<std::size_t>(r) + 1].reflectionTime[1] + 0.001);
    for (auto _ : state) {
        calculateTimes(m);
        table.updateWavesShown(m, view);
        benchmark::DoNotOptimize(table.updateRMS(view.timeUnit));
    }
    setItems(state);
}

} // namespace

BENCHMARK(BM_calculateTimes)
    ->Args({24, 3})
    ->Args({96, 5})
    ->Args({1000, 20})
    ->Args({2000, 40})
    ->Args({100000, 5})
    ->ArgNames({"phones", "layers"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_calculateTimesOneThread)
    ->Args({1000, 20})
    ->Args({2000, 40})
    ->Args({100000, 5})
    ->ArgNames({"phones", "layers"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_bisectionReference)
    ->Args({1000, 20})
    ->Args({2000, 40})
    ->Args({100000, 5})
    ->ArgNames({"phones", "layers"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_updatePass)->Args({100000, 5})->ArgNames({"phones", "layers"})->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
