#pragma once
// How far work running on another thread has come, and the request to end
// it early: the worker counts its steps and looks at `stop` between them.

#include <atomic>

struct CalculationProgress {
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
};
