#pragma once
// The spread of a figure over a benchmark's repetitions: its lowest and
// highest value, reported beside the mean and median.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

inline benchmark::internal::Benchmark* withLowestAndHighest(benchmark::internal::Benchmark* b)
{
    return b
        ->ComputeStatistics("min",
                            [](const std::vector<double>& v) {
                                return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
                            })
        ->ComputeStatistics("max", [](const std::vector<double>& v) {
            return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
        });
}
