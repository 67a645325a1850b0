// Where a test can step between the library and the heap, the disk or the clock.
#pragma once

#include "vemo/platform/types.h"

namespace vemo {

/// Each hook may be null and may be called on any thread.
struct PlatformHooks {
    /// Asked before each allocation on the process heap; true makes it fail.
    bool (*refuseAllocation)() noexcept = nullptr;
    /// Asked before each write to a file; true makes it fail as on a full disk.
    bool (*refuseWrite)() noexcept = nullptr;
    /// The time of day, in nanoseconds since 1970-01-01 UTC.
    std::int64_t (*now)() noexcept = nullptr;
};

/// Installs the hooks, which must outlive their use; null removes them.
void SetPlatformHooks(const PlatformHooks* hooks) noexcept VEMO_PLATFORM_FUNCTION(SetPlatformHooks);

}  // namespace vemo
