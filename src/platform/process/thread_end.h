// Work that a module does for each thread that ends, while the module is loaded.
#pragma once

#include "platform/service.h"

namespace vemo {

/// Calls `onEnd(context)` on each thread that asked for it with `CallAtThreadEnd`, as that thread ends, for as long as
/// this watch exists. A module keeps one as a static object: when the module is unloaded, its destruction waits for
/// the calls under way on other threads, and none comes after it. This library, which is never unloaded, makes the
/// calls, so a module that uses it stays free to go, as it would not with a `thread_local` that has a destructor.
///
/// A call runs late in the thread's end, after its `thread_local` objects with destructors are gone. It may use the
/// module's trivial thread-locals, and may ask for calls again; it must not wait for another thread's end.
class VEMO_PLATFORM_SERVICE ThreadEndWatch {
public:
    using Callback = void (*)(void* context) noexcept;

    /// Out of memory, it watches nothing: a module then keeps what its threads leave until they let it go.
    ThreadEndWatch(Callback onEnd, void* context) noexcept;
    ThreadEndWatch(const ThreadEndWatch&) = delete;
    ThreadEndWatch& operator=(const ThreadEndWatch&) = delete;
    ~ThreadEndWatch();

    Callback onEnd;
    void* context;
};

/// Asks that every watch be called at the calling thread's end. Costs a test of a thread-local once the thread has
/// asked. Threads that never ask cost nothing when they end.
VEMO_PLATFORM_SERVICE void CallAtThreadEnd() noexcept;

}  // namespace vemo
