#include "platform/system/stack.h"

#include <pthread.h>

#include <algorithm>

namespace vemo {
namespace {

struct StackReserve {
    std::uintptr_t start = 0;
    std::size_t size = 0;
};

/// The lowest part of the thread's stack: half of it, and all but 4 MiB of a very large one.
StackReserve FindStackReserve() noexcept {
    constexpr std::size_t kMostInUse = 4 << 20;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return {};
    void* start = nullptr;
    std::size_t size = 0;
    pthread_attr_getstack(&attributes, &start, &size);
    pthread_attr_destroy(&attributes);
    return {reinterpret_cast<std::uintptr_t>(start), size - std::min(size / 2, kMostInUse)};
}

}  // namespace

bool HasStackRoom() noexcept {
    // Filled on first use rather than by a thread-local initialiser, which every later read would have to check.
    thread_local constinit StackReserve reserve;
    if (!reserve.size) reserve = FindStackReserve();
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) - reserve.start >= reserve.size;
}

}  // namespace vemo
