/*
 * Makes a chosen allocation or file write fail, measures allocations, limits the size of files and
 * stops the clock. A sweep sets a countdown and runs the job again with the refusal one request
 * later each time, until a run ends before its countdown does. The library asks the countdowns
 * through platform hooks, while the `operator new` defined here asks directly. Sweeps and
 * ScopedClock each install their own hooks and reset them to null, not to what was set before, so
 * they must not overlap.
 */
#include "support/faults.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "support/testing.h"
#include "vemo/platform/seams.h"

namespace vemo::test {
namespace {

// Each counts down to the one request that is refused, and is negative when none is to be.
constinit thread_local std::int64_t allocationsUntilFault = -1;
constinit std::atomic<std::int64_t> writesUntilFault{-1};
constinit thread_local std::size_t largestAllocation = 0;
constinit std::atomic<std::int64_t> stoppedTime{0};

// Compares the value before the decrement: from 2, requests see 2, 1 and 0, and the third is
// refused. Below zero it only sinks further, so nothing else is refused.
bool RefuseAllocation() noexcept { return allocationsUntilFault-- == 0; }
bool RefuseWrite() noexcept { return writesUntilFault-- == 0; }

constexpr PlatformHooks kFaultHooks{RefuseAllocation, RefuseWrite};
constexpr PlatformHooks kClockHooks{.now = []() noexcept { return stoppedTime.load(); }};

HRESULT Attempt(const std::function<HRESULT()>& job) try { return job(); } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
}

template <class Countdown>
void Sweep(Countdown& countdown, const std::function<HRESULT()>& job) {
    SetPlatformHooks(&kFaultHooks);
    for (std::int64_t fault = 0;; ++fault) {
        countdown = fault;
        const HRESULT result = Attempt(job);
        // Negative only if the refusal took place. A job with three requests gets there for faults
        // 0 to 2; fault 3 ends at 0, and that run is the last.
        const bool reached = countdown < 0;
        // Must come before the checks, whose own allocations could be refused otherwise.
        countdown = -1;
        EXPECT_NE(result, kWrongResult) << "success with a wrong result when request " << fault << " was refused";
        if (reached) continue;
        EXPECT_OK(result) << "with nothing refused";
        EXPECT_GT(fault, 0) << "the job asked for nothing that could be refused";
        break;
    }
    SetPlatformHooks(nullptr);
}

void* Allocate(std::size_t size) noexcept {
    largestAllocation = std::max(largestAllocation, size);
    // `malloc(0)` may return null, which would look like a failure, so an empty request takes one
    // byte.
    return RefuseAllocation() ? nullptr : std::malloc(size ? size : 1);
}

}  // namespace

void SweepAllocations(const std::function<HRESULT()>& job) { Sweep(allocationsUntilFault, job); }

void SweepWrites(const std::function<HRESULT()>& job) { Sweep(writesUntilFault, job); }

std::size_t LargestAllocation(const std::function<void()>& job) {
    largestAllocation = 0;
    job();
    return largestAllocation;
}

FileSizeLimit::FileSizeLimit(std::size_t size) {
    // The signal would end the process; without it the write answers EFBIG, as one on a full disk answers ENOSPC.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    // The hard limit stays as it was, since a process without privileges could not raise it again.
    const rlimit limit{.rlim_cur = size, .rlim_max = m_old.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    // Comes after the old limit is back; in the other order, a write in between could raise the
    // signal and end the process.
    std::signal(SIGXFSZ, m_oldHandler);
}

ScopedClock::ScopedClock(std::chrono::system_clock::time_point now) {
    // Set before the hooks, so that the library never sees an earlier stopped time.
    stoppedTime = now.time_since_epoch().count();
    SetPlatformHooks(&kClockHooks);
}

ScopedClock::~ScopedClock() { SetPlatformHooks(nullptr); }

// Adds nanoseconds to a count of `system_clock` ticks, so the two units have to be the same, as
// they are in libstdc++.
void ScopedClock::Advance(std::chrono::nanoseconds by) { stoppedTime += by.count(); }

}  // namespace vemo::test

// These replace the operators for the whole process, the shared libraries included.
#pragma GCC visibility push(default)
void* operator new(std::size_t size) {
    if (void* block = vemo::test::Allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return vemo::test::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return vemo::test::Allocate(size); }
// The other forms of delete end here, in the `free` that matches the `malloc` of `Allocate`.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { operator delete(block); }
#pragma GCC visibility pop
