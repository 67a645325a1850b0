#include <malloc.h>
#include <pthread.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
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
    // Each thread takes back the blocks of the short texts that it frees, while the others do the same.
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

std::size_t HeapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

/// Short texts of every length that a thread keeps the blocks of, and some beyond, all full of `letter`.
std::vector<BSTR> MakeTexts(char16_t letter) {
    std::vector<BSTR> texts;
    for (UINT length = 0; length <= 140; ++length) {
        for (int copy = 0; copy < 12; ++copy) texts.push_back(SysAllocString(String(length, letter).c_str()));
    }
    return texts;
}

void FreeTexts(std::vector<BSTR>& texts) {
    for (const BSTR text : texts) SysFreeString(text);
    texts.clear();
}

/// Whether texts asked for empty after those are freed hold nothing of them.
bool EmptyTextsAreEmpty() {
    std::vector<BSTR> texts;
    bool empty = true;
    for (UINT length = 0; length <= 140; ++length) {
        for (int copy = 0; copy < 12; ++copy) {
            texts.push_back(SysAllocStringLen(nullptr, length));
            empty = empty && SysStringLen(texts.back()) == length &&
                    String(texts.back(), length + 1) == String(length + 1, u'\0');
        }
    }
    FreeTexts(texts);
    return empty;
}

/// Texts that a thread frees after the library's work at its end has been done, from a key of the system's own.
pthread_key_t lateTexts{};

// In a child, so that what the heap holds is that of these threads only.
TEST(Texts, ThreadsThatComeAndGoLeaveTheHeapAsItWas) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        const auto check = [](bool holds, const char* what) {
            if (!holds) std::cerr << "failed: " << what << "\n";
            if (!holds) _exit(1);
        };
        check(pthread_key_create(&lateTexts,
                                 [](void* texts) {
                                     FreeTexts(*static_cast<std::vector<BSTR>*>(texts));
                                     delete static_cast<std::vector<BSTR>*>(texts);
                                 }) == 0,
              "a key");
        // Each worker frees texts that another thread made, then asks for its own, and hands some back to be freed
        // by the next one; its last texts are freed as it ends, some of them after the library has let it go.
        std::vector<BSTR> handed = MakeTexts(u'm');
        std::atomic<bool> emptied = true;
        const auto comeAndGo = [&](int threads) {
            for (int index = 0; index < threads; ++index) {
                std::thread([&] {
                    FreeTexts(handed);
                    emptied = emptied && EmptyTextsAreEmpty();
                    handed = MakeTexts(u'w');
                    static thread_local std::vector<BString> freedAtTheEnd;
                    for (UINT length = 0; length <= 140; ++length) freedAtTheEnd.emplace_back(String(length, u'e'));
                    pthread_setspecific(lateTexts, new std::vector<BSTR>(MakeTexts(u'l')));
                }).join();
            }
        };
        comeAndGo(20);  // What the process learns once, it keeps.
        const std::size_t before = HeapInUse();
        comeAndGo(1000);
        check(emptied, "texts asked for empty are empty");
        // The allocator's caches vary by a few kilobytes; the blocks left by each thread would be 17,000 bytes.
        constexpr std::size_t kHeapNoise = 24'000;
        if (HeapInUse() > before + kHeapNoise) std::cerr << before << " before, " << HeapInUse() << " after\n";
        check(HeapInUse() <= before + kHeapNoise, "the heap is as it was");
        FreeTexts(handed);
        _exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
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
