// Loads, uses and unloads the library 100 times. It must really go each time, and leave no thread and no memory.
#include <dlfcn.h>
#include <malloc.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "classes.h"
#include "vemo/json.h"

namespace {

using namespace vemo;

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(EXIT_FAILURE);
}

void UseAll() {
    for (const test::ClassRow& row : test::kClasses) Check(test::UseSample(row.clsid), row.name);
}

/// Uses every class, then lets go of what its thread holds, as an idle worker of a host does, and stays until told.
class LiveWorker {
public:
    explicit LiveWorker(void* library)
        : m_thread([this, idle = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"))] {
              UseAll();
              idle();
              std::unique_lock lock(m_mutex);
              m_used = true;
              m_changed.notify_all();
              m_changed.wait(lock, [&] { return m_mayEnd; });
          }) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_used; });
    }
    /// After the library has gone: nothing of it may run as the thread ends.
    void End() {
        {
            const std::scoped_lock lock(m_mutex);
            m_mayEnd = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_used = false;
    bool m_mayEnd = false;
    std::thread m_thread;
};

/// Use every class and let go of what they hold, then all end at once when told, as the library is being unloaded.
class EndingWorkers {
public:
    EndingWorkers(void* library, std::ptrdiff_t count) : m_used(count) {
        const auto idle = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
        for (std::ptrdiff_t index = 0; index < count; ++index) {
            m_threads.emplace_back([this, idle] {
                UseAll();
                idle();
                m_used.count_down();
                m_go.wait();
            });
        }
        m_used.wait();
    }
    void End() { m_go.count_down(); }
    void Join() {
        for (std::thread& thread : m_threads) thread.join();
    }

private:
    std::latch m_used;
    std::latch m_go{1};
    std::vector<std::thread> m_threads;
};

/// A joined thread may still be seen for a moment while the system finishes its end, after it has let go of its
/// memory; one that stays is a thread left behind.
bool OnlyThisThreadIsLeft() {
    const auto threads = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}); };
    for (int wait = 0; wait < 1000 && threads() != 1; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return threads() == 1;
}

void LoadUseAndUnload(const char* path) {
    void* library = dlopen(path, RTLD_NOW);
    Check(library, "loading");
    UseAll();
    // Each thread has its own instances of the singleton classes, which go with the thread.
    std::thread(UseAll).join();
    LiveWorker live(library);
    EndingWorkers ending(library, 4);
    // What a parse keeps on its thread for the next must not hold the library.
    Check(CreateInstanceAs<IJSONObject>(CLSID_JSONObject)->ParseString(u"{\"a\":[1,{\"b\":\"c\"}]}"_bstr) == S_OK,
          "parsing");

    SetErrorInfo(0, nullptr);
    Check(reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"))() == S_OK, "no object is alive");
    ending.End();
    Check(dlclose(library) == 0 && !dlopen(path, RTLD_NOW | RTLD_NOLOAD), "the library is gone");
    ending.Join();
    live.End();
    Check(OnlyThisThreadIsLeft(), "no thread is left");
}

std::size_t HeapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

}  // namespace

int main(int argc, char** argv) {
    constexpr int kWarmUpRounds = 10;  // The platform stays loaded, and keeps what it has learnt of zones and locales.
    constexpr std::size_t kHeapNoise = 1024;
    Check(argc == 2, "usage: reloading_host PATH/libvemoSystem.so");
    std::size_t warm = 0;
    for (int round = 1; round <= 100; ++round) {
        LoadUseAndUnload(argv[1]);
        if (round == kWarmUpRounds) warm = HeapInUse();
    }
    const std::size_t last = HeapInUse();
    std::printf("heap in use: %zu bytes after round %d, %zu at the end\n", warm, kWarmUpRounds, last);
    Check(last <= warm + kHeapNoise, "memory does not grow");
}
