/*
 * Puts the heap, descriptor writes and the clock behind a replaceable table of hooks. Allocations,
 * non-empty writes and clock readings look in the current table first, and a null hook leaves the
 * C library or the system clock to answer. Freeing asks no hook. Installing null selects an empty
 * table, so the pointer can be followed without a check.
 */
#include "platform/system/seams.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "vemo/platform/memory.h"
#include "vemo/platform/seams.h"

namespace vemo {
namespace {

constexpr PlatformHooks kNoHooks;
constinit std::atomic<const PlatformHooks*> installedHooks{&kNoHooks};

const PlatformHooks& Hooks() noexcept { return *installedHooks.load(std::memory_order_acquire); }
bool Refuses(bool (*hook)() noexcept) noexcept { return hook && hook(); }

}  // namespace

void SetPlatformHooks(const PlatformHooks* hooks) noexcept { installedHooks = hooks ? hooks : &kNoHooks; }

HANDLE GetProcessHeap() noexcept { return &installedHooks; }  // Any address serves as the one heap's name.

bool RefusesAllocation() noexcept { return Refuses(Hooks().refuseAllocation); }

void* CoTaskMemAlloc(std::size_t size) noexcept {
    // malloc(0) may answer null, which would look like a failure, so an empty request takes one
    // byte.
    return Refuses(Hooks().refuseAllocation) ? nullptr : std::malloc(size ? size : 1);
}

void CoTaskMemFree(void* block) noexcept { std::free(block); }

void* HeapAlloc(HANDLE, DWORD, std::size_t size) noexcept { return CoTaskMemAlloc(size); }

void* HeapReAlloc(HANDLE, DWORD, void* block, std::size_t size) noexcept {
    // A refusal leaves the old block valid, as a failed realloc does. Size 0 becomes 1, since
    // realloc to 0 may free the block.
    return Refuses(Hooks().refuseAllocation) ? nullptr : std::realloc(block, size ? size : 1);
}

BOOL HeapFree(HANDLE, DWORD, void* block) noexcept {
    std::free(block);
    return true;
}

std::size_t WriteToDescriptor(int descriptor, const void* bytes, std::size_t size) noexcept {
    if (size > 0 && Refuses(Hooks().refuseWrite)) {
        errno = ENOSPC;
        return 0;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(descriptor, static_cast<const char*>(bytes) + done, size - done);
        // A signal that came before any byte was written is no failure, so the rest is tried
        // again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
    return done;
}

std::chrono::system_clock::time_point Now() noexcept {
    using std::chrono::system_clock;
    const auto now = Hooks().now;
    return now ? system_clock::time_point(std::chrono::nanoseconds(now())) : system_clock::now();
}

}  // namespace vemo
