#pragma once
// Failures the system gives rarely, made on purpose: threads that cannot be
// started (as under a process's or the system's thread limit) and an
// allocation that fails on a thread other than the window thread (as when
// the memory runs out during long work).  Each holds for the life of the
// object; the failures are counted.

#include <atomic>
#include <climits>

// While it lives, the next `count` thread starts fail with EAGAIN.
class FailingThreadStarts {
public:
    explicit FailingThreadStarts(int count = INT_MAX);
    ~FailingThreadStarts();
    FailingThreadStarts(const FailingThreadStarts&) = delete;
    FailingThreadStarts& operator=(const FailingThreadStarts&) = delete;
    // The thread starts that failed so far.
    int failed() const;
    // Whether allocations can be made to fail in this build (not under the
    // thread sanitizer).
    static bool available();
};

// While it lives, the next `count` allocations by operator new made off the
// thread that created it throw std::bad_alloc.
class FailingAllocationsElsewhere {
public:
    explicit FailingAllocationsElsewhere(int count = 1);
    ~FailingAllocationsElsewhere();
    FailingAllocationsElsewhere(const FailingAllocationsElsewhere&) = delete;
    FailingAllocationsElsewhere& operator=(const FailingAllocationsElsewhere&) = delete;
    int failed() const;
    // Whether allocations can be made to fail in this build (not under the
    // thread sanitizer).
    static bool available();
};
