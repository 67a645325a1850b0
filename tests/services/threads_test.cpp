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
        for (LONG i = 0; i < 100; ++i) ASSERT_EQ(script.Call(u"f", Variant(i)), "3:" + std::to_string(i + 1));
    });
}

TEST(EnvironmentManager, MayBeSharedBetweenThreads) {
    const auto shared = Create<IEnvironmentManager>(CLSID_EnvironmentManager);
    RunOnThreads(8, [&](int) {
        for (ULONG i = 1; i < 100; ++i) {
            const GUID guid{i, 0, 0, {}};
            const auto id = Create<IUID>(CLSID_UID);
            ComPtr<IUnknown> found;
            ASSERT_OK(As<IUIDAdmin>(id)->SetGUID(&guid, 0));
            ASSERT_OK(shared->AddEnvironment(id.get(), id.get()));
            ASSERT_OK(shared->GetEnvironment(id.get(), found.put()));
            ASSERT_RESULT(Create<IEnvironmentManager>(CLSID_EnvironmentManager)->GetEnvironment(id.get(), found.put()),
                          E_FAIL);
        }
    });
}

}  // namespace
}  // namespace vemo::test
