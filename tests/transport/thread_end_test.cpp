#include <malloc.h>

#include "servers.h"
#include "vemo/server.h"

namespace vemo::test {
namespace {

std::size_t HeapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

/// Each on a thread of its own, a few at a time, as a host's workers would, which never ask whether the library is
/// idle.
void ConnectOnThreads(int threads) {
    constexpr int kAtOnce = 10;
    for (int made = 0; made < threads; made += kAtOnce) {
        std::vector<std::thread> workers;
        workers.reserve(kAtOnce);
        for (int index = 0; index < kAtOnce; ++index)
            workers.emplace_back([] { Create<IMessageConnection>(CLSID_MessageConnection); });
        for (std::thread& worker : workers) worker.join();
    }
}

// A connection has the proxy settings of its thread, which must go with the thread.
TEST(ThreadEnd, WorkerThreadsLeaveNothingBehindAndTheLibraryIdle) {
    InFreshProcess([] {
        ConnectOnThreads(50);  // What the process learns once, it keeps.
        SetErrorInfo(0, nullptr);
        ASSERT_RESULT(DllCanUnloadNow(), S_OK);
        const std::size_t before = HeapInUse();
        ConnectOnThreads(1000);
        EXPECT_RESULT(DllCanUnloadNow(), S_OK);
        // The allocator's thread caches vary by a few kilobytes; an object left by each thread would be 240,000 bytes.
        constexpr std::size_t kHeapNoise = 24'000;
        EXPECT_LE(HeapInUse(), before + kHeapNoise) << before;
    });
}

}  // namespace
}  // namespace vemo::test
