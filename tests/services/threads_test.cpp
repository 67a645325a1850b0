/*
 * Runs script engines and one shared environment manager from several threads at once. Two tests
 * give each thread its own script, so that what is shared is the engine behind it, while the last
 * has all threads write to the same object.
 */
#include <condition_variable>
#include <mutex>
#include <thread>

#include "scripting.h"
#include "vemo/services.h"

namespace vemo::test {
namespace {

TEST(Scripts, RunSideBySide) {
    const std::pair<StringView, StringView> scripts[] = {{u"Python", u"def f(x): return x + 1"},
                                                         {u"JScript", u"function f(x) { return x + 1; }"},
                                                         {u"VBScript", u"Function f(x): f = x + 1: End Function"}};
    RunOnThreads(8, [&](int index) {
        const Script script(scripts[index % 3].first, scripts[index % 3].second);
        // "3:" is the type code of a Long, so the sum must keep the type of the argument as well
        // as its value.
        for (LONG i = 0; i < 100; ++i) ASSERT_EQ(script.Call(u"f", Variant(i)), "3:" + std::to_string(i + 1));
    });
}

TEST(Scripts, PythonRunsOnThreadsStartedBeforeItsEngineLoadedAndAfter) {
    // The engine keeps a count of its own for each thread: threads that were running when it loaded need one as much
    // as the threads that start later.
    constexpr int kThreads = 4;
    std::mutex mutex;
    std::condition_variable loaded;
    bool isLoaded = false;
    const auto work = [](int index) {
        const Script script(u"Python", u"def Twice(n): return 2 * n");
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(script.Call(u"Twice", Variant(index + i)), "3:" + std::to_string(2 * (index + i)));
    };
    std::vector<std::thread> older;
    older.reserve(kThreads);
    for (int index = 0; index < kThreads; ++index) {
        // The index is captured by value because the loop changes it while the threads run.
        older.emplace_back([&, index] {
            std::unique_lock lock(mutex);
            // The predicate covers a thread that gets here only after the notification, which
            // would otherwise wait for ever.
            loaded.wait(lock, [&] { return isLoaded; });
            // Released before the work, or the older threads would run their scripts one after
            // another.
            lock.unlock();
            work(index);
        });
    }
    // The older threads are still held back, so if no earlier test loaded the engine, it loads
    // here.
    work(kThreads);
    {
        const std::scoped_lock lock(mutex);
        isLoaded = true;
    }
    loaded.notify_all();
    for (std::thread& thread : older) thread.join();
    RunOnThreads(kThreads, work);
}

TEST(EnvironmentManager, MayBeSharedBetweenThreads) {
    const auto shared = Create<IEnvironmentManager>(CLSID_EnvironmentManager);
    RunOnThreads(8, [&](int) {
        for (ULONG i = 1; i < 100; ++i) {
            // All threads go through the same 99 GUIDs and replace each other's entries, so the
            // lookup can only be checked for success, not for which object it finds.
            const GUID guid{i, 0, 0, {}};
            const auto id = Create<IUID>(CLSID_UID);
            ComPtr<IUnknown> found;
            ASSERT_OK(As<IUIDAdmin>(id)->SetGUID(&guid, 0));
            ASSERT_OK(shared->AddEnvironment(id.get(), id.get()));
            ASSERT_OK(shared->GetEnvironment(id.get(), found.put()));
            // A manager created afresh knows none of these GUIDs: the table belongs to the object,
            // not to the process.
            ASSERT_RESULT(Create<IEnvironmentManager>(CLSID_EnvironmentManager)->GetEnvironment(id.get(), found.put()),
                          E_FAIL);
        }
    });
}

}  // namespace
}  // namespace vemo::test
