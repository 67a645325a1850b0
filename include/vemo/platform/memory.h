// The allocator of every block that passes between components.
#pragma once

#include "vemo/platform/types.h"

namespace vemo {

using HANDLE = void*;

/// There is one heap, so the `heap` and `flags` arguments are not used. A refused request answers null; a refused
/// `HeapReAlloc` leaves the block as it was.
HANDLE GetProcessHeap() noexcept VEMO_PLATFORM_FUNCTION(GetProcessHeap);
void* HeapAlloc(HANDLE heap, DWORD flags, std::size_t size) noexcept VEMO_PLATFORM_FUNCTION(HeapAlloc);
void* HeapReAlloc(HANDLE heap, DWORD flags, void* block, std::size_t size) noexcept VEMO_PLATFORM_FUNCTION(HeapReAlloc);
BOOL HeapFree(HANDLE heap, DWORD flags, void* block) noexcept VEMO_PLATFORM_FUNCTION(HeapFree);

/// The same heap under the names that the standard interfaces use.
void* CoTaskMemAlloc(std::size_t size) noexcept VEMO_PLATFORM_FUNCTION(CoTaskMemAlloc);
void CoTaskMemFree(void* block) noexcept VEMO_PLATFORM_FUNCTION(CoTaskMemFree);

/// Makes a `std::unique_ptr` the owner of a block of that heap.
struct HeapDeleter {
    void operator()(void* block) const noexcept { CoTaskMemFree(block); }
};

}  // namespace vemo
