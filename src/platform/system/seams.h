// The one way to the disk and to the clock, so that a test can stand in it (see vemo/platform/seams.h).
#pragma once

#include <chrono>

#include "platform/service.h"

namespace vemo {

/// Writes at the descriptor's position and answers the bytes written. When they are too few, `errno` says why.
VEMO_PLATFORM_SERVICE std::size_t WriteToDescriptor(int descriptor, const void* bytes, std::size_t size) noexcept;

/// Whether a test that stands in the heap refuses the next block: for the allocators of this library that keep freed
/// blocks, which must ask it as the heap would.
bool RefusesAllocation() noexcept;

/// The time of day.
VEMO_PLATFORM_SERVICE std::chrono::system_clock::time_point Now() noexcept;

}  // namespace vemo
