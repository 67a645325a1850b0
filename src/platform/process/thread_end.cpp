#include "platform/process/thread_end.h"

#include <pthread.h>

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace vemo {
namespace {

struct Watches {
    Watches() { pthread_key_create(&key, RunAtEnd); }

    /// Held shared while calls run, so that a watch is not destroyed under one.
    std::shared_mutex mutex;
    std::vector<ThreadEndWatch*> all;
    pthread_key_t key{};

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

ThreadEndWatch::ThreadEndWatch(Callback onEnd, void* context) : onEnd(onEnd), context(context) {
    Watches& watches = TheWatches();
    const std::scoped_lock lock(watches.mutex);
    watches.all.push_back(this);
}

ThreadEndWatch::~ThreadEndWatch() {
    Watches& watches = TheWatches();
    const std::scoped_lock lock(watches.mutex);
    std::erase(watches.all, this);
}

void CallAtThreadEnd() noexcept {
    if (t_asked) return;
    // Any value but null makes the system call the key's destructor at the thread's end.
    t_asked = pthread_setspecific(TheWatches().key, &t_asked) == 0;
}

}  // namespace vemo
