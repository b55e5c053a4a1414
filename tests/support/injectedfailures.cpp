#include "support/injectedfailures.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <thread>

namespace {

std::atomic<int> threadStartsToFail{0};
std::atomic<int> threadStartsFailed{0};

std::atomic<int> allocationsToFail{0};
std::atomic<int> allocationsFailed{0};
// The thread whose allocations never fail (the one that armed the failures).
std::atomic<std::thread::id> sparedThread;

// Takes one of the failures still to come, if any.
bool takeOne(std::atomic<int>& left)
{
    int n = left.load(std::memory_order_relaxed);
    while (n > 0 && !left.compare_exchange_weak(n, n - 1))
        ;
    return n > 0;
}

} // namespace

FailingThreadStarts::FailingThreadStarts(int count)
{
    threadStartsFailed = 0;
    threadStartsToFail = count;
}

FailingThreadStarts::~FailingThreadStarts()
{
    threadStartsToFail = 0;
}

int FailingThreadStarts::failed() const
{
    return threadStartsFailed;
}

FailingAllocationsElsewhere::FailingAllocationsElsewhere(int count)
{
    allocationsFailed = 0;
    sparedThread = std::this_thread::get_id();
    allocationsToFail = count;
}

FailingAllocationsElsewhere::~FailingAllocationsElsewhere()
{
    allocationsToFail = 0;
}

int FailingAllocationsElsewhere::failed() const
{
    return allocationsFailed;
}

// Every thread start of the test program, the standard library's and Qt's,
// comes here first; the system's own start (or a sanitizer's) does the rest.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (takeOne(threadStartsToFail)) {
        ++threadStartsFailed;
        return EAGAIN;
    }
    return next(thread, attributes, start, argument);
}

bool FailingAllocationsElsewhere::available()
{
#ifdef __SANITIZE_THREAD__
    return false;
#else
    return true;
#endif
}

// The program's allocations, with the failure made where one is armed.  Not
// under the thread sanitizer: it would take Qt's own allocations, handed
// between threads inside Qt where it cannot see, for races of this file's.
#ifndef __SANITIZE_THREAD__
void* operator new(std::size_t size)
{
    if (allocationsToFail.load(std::memory_order_relaxed) > 0 && std::this_thread::get_id() != sparedThread.load() &&
        takeOne(allocationsToFail)) {
        ++allocationsFailed;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Every other form of new and delete too, so that each block is given back
// the way it came (the sanitizers check that).
void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return ::operator new(size, std::nothrow);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
#endif
