#include <sys/wait.h>

#include <algorithm>
#include <barrier>
#include <set>
#include <thread>

#include "platform/registry/reg_key.h"
#include "support/testing.h"
#include "vemo/classes.h"
#include "vemo/server.h"
#include "vemo/services.h"

namespace vemo::test {
namespace {

constexpr int kThreads = 8;

TEST(Singletons, EachThreadHasItsOwnUntilItIsIdleAndDropped) {
    std::barrier allHold(kThreads);
    std::vector<void*> instances(kThreads);
    RunOnThreads(kThreads, [&](int index) {
        const auto logger = [] { return Create<IMessageLogger>(CLSID_MessageLogger); };
        auto held = logger();
        held->put_MessageOption(VARIANT_TRUE);
        instances[index] = held.get();
        allHold.arrive_and_wait();

        EXPECT_RESULT(DllCanUnloadNow(), S_FALSE);
        held.reset();
        EXPECT_EQ(Get(logger(), &IMessageLogger::get_MessageOption), VARIANT_TRUE);
        DllCanUnloadNow();
        EXPECT_EQ(Get(logger(), &IMessageLogger::get_MessageOption), VARIANT_FALSE);
    });
    EXPECT_EQ(std::set(instances.begin(), instances.end()).size(), std::size_t{kThreads});
}

TEST(Texts, KeepTheirOwnUnitsWhileThreadsAllocateAndFreeAtOnce) {
    // Freed blocks of short texts are shared by all threads, which take and give them back at the same time.
    RunOnThreads(kThreads, [](int index) {
        const auto letter = static_cast<char16_t>(u'a' + index);
        const auto isOurs = [&](const BString& text) {
            return std::ranges::all_of(text.view(), [&](char16_t unit) { return unit == letter; });
        };
        std::vector<BString> held(16);
        for (std::size_t round = 0; round < 20'000; ++round) {
            BString& slot = held[round % held.size()];
            EXPECT_TRUE(isOurs(slot));
            slot = BString(String((round * 7 + static_cast<std::size_t>(index)) % 130, letter));
        }
        EXPECT_TRUE(std::ranges::all_of(held, isOurs));
    });
}

// In a child, which holds no other object of the library.
TEST(Singletons, EndWithTheirThreadUnlessAnotherHoldsThem) {
    const pid_t child = fork();
    if (child == 0) {
        constexpr CLSID kSingletons[] = {CLSID_SystemHelper,    CLSID_ExtensionManager,   CLSID_InputDeviceManager,
                                         CLSID_MessageLogger,   CLSID_EnvironmentManager, CLSID_TimeZoneFactory,
                                         CLSID_ProxyServerInfo, CLSID_XMLTypeMapper};
        // Unlike `RunOnThreads`, they never ask whether the library is idle.
        std::vector<std::thread> threads;
        threads.reserve(kThreads);
        for (int index = 0; index < kThreads; ++index) {
            threads.emplace_back([&] {
                for (const CLSID& clsid : kSingletons) Create<IUnknown>(clsid);
            });
        }
        for (std::thread& thread : threads) thread.join();
        const bool ended = DllCanUnloadNow() == S_OK;

        ComPtr<IMessageLogger> kept;
        std::thread([&] {
            kept = Create<IMessageLogger>(CLSID_MessageLogger);
            kept->put_MessageOption(VARIANT_TRUE);
        }).join();
        const bool lives =
            Get(kept, &IMessageLogger::get_MessageOption) == VARIANT_TRUE && DllCanUnloadNow() == S_FALSE;
        kept.reset();
        _exit(ended && lives && DllCanUnloadNow() == S_OK ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
}

TEST(Objects, AreCountedAndRegistryKeysWrittenFromManyThreads) {
    const auto shared = Create<IUID>(CLSID_UID);
    RunOnThreads(kThreads, [&](int index) {
        for (int round = 0; round < 200; ++round) {
            const auto objects = ObjectStreamOn(StreamOf());
            ASSERT_OK(objects->SaveObject(Create<IUnknown>(CLSID_UID).get()));
            ASSERT_EQ(Get(shared, &IClassID::get_CLSID), CLSID_UID);
        }
        EXPECT_TRUE(RegKey::Create(HKEY_CURRENT_USER, u"Threads\\" + ToUtf16(std::to_string(index)))
                        .WriteDword(u"Index", index));
    });
    EXPECT_EQ(RegKey::Open(HKEY_CURRENT_USER, u"Threads").SubKeyNames().size(), std::size_t{kThreads});
}

}  // namespace
}  // namespace vemo::test
