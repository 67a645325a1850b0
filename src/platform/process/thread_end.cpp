#include "platform/process/thread_end.h"

#include <pthread.h>

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace vemo {
namespace {

struct Watches {
    Watches() : made(pthread_key_create(&key, RunAtEnd) == 0) {}

    /// Held shared while calls run, so that a watch is not destroyed under one.
    std::shared_mutex mutex;
    std::vector<ThreadEndWatch*> all;
    pthread_key_t key{};
    /// Without a key of its own (the system has run out of them), no thread is watched: its work is done as before,
    /// when the thread lets it go, rather than at the end of a thread that another key's owner might name.
    bool made;

    static void RunAtEnd(void*) noexcept;
};

Watches& TheWatches() {
    static auto& watches = *new Watches;  // Never destroyed: threads may end after the process has begun to exit.
    return watches;
}

constinit thread_local bool t_asked = false;

void Watches::RunAtEnd(void*) noexcept {
    t_asked = false;  // A call may ask again, which runs the calls once more.
    Watches& watches = TheWatches();
    const std::shared_lock lock(watches.mutex);
    for (ThreadEndWatch* watch : watches.all) watch->onEnd(watch->context);
}

}  // namespace

ThreadEndWatch::ThreadEndWatch(Callback onEnd, void* context) noexcept : onEnd(onEnd), context(context) {
    try {
        Watches& watches = TheWatches();
        const std::scoped_lock lock(watches.mutex);
        watches.all.push_back(this);
    } catch (...) {  // NOLINT(bugprone-empty-catch): out of memory, the watch sees no thread end, as if it had none
    }
}

ThreadEndWatch::~ThreadEndWatch() {
    Watches& watches = TheWatches();
    const std::scoped_lock lock(watches.mutex);
    std::erase(watches.all, this);
}

void CallAtThreadEnd() noexcept {
    if (t_asked) return;
    const Watches& watches = TheWatches();
    // Any value but null makes the system call the key's destructor at the thread's end.
    t_asked = watches.made && pthread_setspecific(watches.key, &t_asked) == 0;
}

}  // namespace vemo
