// Making allocations and writes fail, and setting the clock.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <string>

#include "vemo/platform/result.h"

namespace vemo::test {

/// Runs `job` with its first allocation refused, then its second, and so on until a run gets all it asks for. That
/// run must succeed, and no run may crash or leave an object alive. Both `operator new` and the process heap count,
/// on the calling thread only.
///
/// The job checks its own outcome: it passes on the first failure code, and answers `kWrongResult` when every call
/// succeeded but the result is not right. It must not use assertions, which allocate; it may throw `std::bad_alloc`.
void SweepAllocations(const std::function<HRESULT()>& job);

/// The same for writes to files, on any thread.
void SweepWrites(const std::function<HRESULT()>& job);

inline constexpr HRESULT kWrongResult = ResultCode(0x8004FFFF);

/// The size of the largest allocation by `operator new` that `job` asks for.
std::size_t LargestAllocation(const std::function<void()>& job);

/// Lets no file of the process grow beyond `size` bytes while it lives, as a disk that fills would: the write that
/// crosses the limit is cut short, and those after it fail. The seam of `SweepWrites` refuses whole writes only.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t size);
    FileSizeLimit(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

/// Stops the library's clock at a time while it lives.
class ScopedClock {
public:
    explicit ScopedClock(std::chrono::system_clock::time_point now);
    ScopedClock(const ScopedClock&) = delete;
    ~ScopedClock();

    void Advance(std::chrono::nanoseconds by);
};

}  // namespace vemo::test
