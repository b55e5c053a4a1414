// Cost of one full forward computation for spreads and layer stacks from a
// classroom survey up to a long line over many layers, beside:
//  - the same computation on one thread against a plain reference that finds
//    every reflection by a 60-step bisection on the ray parameter, both timed
//    in the same iteration so that they share the machine's load; the
//    counter "ratio" is the reference's time over the computation's,
//  - the core of one "Update Times and Plots" with the Data window open: the
//    computation, the pick table's rebuild and its misfit.

#include "core/earthmodel.h"
#include "core/picktable.h"
#include "spread.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <vector>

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

// One thread of the computation and the reference, alternating which runs
// first.  The benchmark's own time is the computation's.
void BM_oneThreadAgainstBisection(benchmark::State& state)
{
    const int geophones = static_cast<int>(state.range(0)), layers = static_cast<int>(state.range(1));
    EarthModel computed = makeModel(geophones, layers);
    EarthModel reference = makeModel(geophones, layers);
    calculateTimes(computed, 1);
    bisectionReference(reference);
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> computation{0}, bisection{0};
    bool computationFirst = true;
    for (auto _ : state) {
        const auto runComputation = [&] {
            const auto start = Clock::now();
            calculateTimes(computed, 1);
            benchmark::DoNotOptimize(computed.phones.back().reflectionTime.back());
            const std::chrono::duration<double> took = Clock::now() - start;
            computation += took;
            state.SetIterationTime(took.count());
        };
        const auto runReference = [&] {
            const auto start = Clock::now();
            bisectionReference(reference);
            benchmark::DoNotOptimize(reference.phones.back().reflectionTime.back());
            bisection += Clock::now() - start;
        };
        if (computationFirst) {
            runComputation();
            runReference();
        } else {
            runReference();
            runComputation();
        }
        computationFirst = !computationFirst;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["computation_ms"] = 1e3 * computation.count() / runs;
    state.counters["bisection_ms"] = 1e3 * bisection.count() / runs;
    state.counters["ratio"] = bisection.count() / computation.count();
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
    ->Args({10000, 50})
    ->Args({100000, 5})
    ->ArgNames({"phones", "layers"})
    ->Apply([](auto* b) { withLowestAndHighest(b); })
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
// Each repetition takes some seconds of the reference; the spread of the
// ratio over the repetitions is reported as its minimum and maximum.
#define ONE_THREAD_AGAINST_BISECTION(geophones, layers, runs)                                          \
    BENCHMARK(BM_oneThreadAgainstBisection)                                                          \
        ->Args({geophones, layers})                                                                  \
        ->ArgNames({"phones", "layers"})                                                             \
        ->Iterations(runs)                                                                           \
        ->Repetitions(5)                                                                             \
        ->Apply([](auto* b) { withLowestAndHighest(b); })                                            \
        ->UseManualTime()                                                                            \
        ->Unit(benchmark::kMillisecond)
ONE_THREAD_AGAINST_BISECTION(1000, 20, 20);
ONE_THREAD_AGAINST_BISECTION(2000, 40, 4);
ONE_THREAD_AGAINST_BISECTION(10000, 50, 1);
ONE_THREAD_AGAINST_BISECTION(100000, 5, 2);
BENCHMARK(BM_updatePass)
    ->Args({100000, 5})
    ->ArgNames({"phones", "layers"})
    ->Apply([](auto* b) { withLowestAndHighest(b); })
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

BENCHMARK_MAIN();
