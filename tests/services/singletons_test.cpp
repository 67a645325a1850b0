/*
 * Drives three services, each created by its class id, through their public interfaces: an object
 * table keyed by GUID, a logger with a named setting, and a bridge that lends arrays to a
 * classifier. The logger tests end with dialogs shown and no host registered.
 */
#include "support/testing.h"
#include "vemo/classify.h"
#include "vemo/platform/host.h"
#include "vemo/services.h"

namespace vemo::test {
namespace {

TEST(EnvironmentManager, FilesOneObjectUnderEachGuid) {
    const auto manager = Create<IEnvironmentManager>(CLSID_EnvironmentManager);
    const auto id = Create<IUID>(CLSID_UID);
    // Starts as a non-null pointer, so the check after the failed lookup proves that the out
    // argument was not written.
    IUnknown* untouched = id.get();
    EXPECT_RESULT(manager->GetEnvironment(id.get(), &untouched), E_FAIL);
    EXPECT_EQ(untouched, id.get());

    ASSERT_OK(manager->AddEnvironment(id.get(), StreamOf().get()));
    // The subtype is not part of the key: the add under subtype 3 replaces the stream filed under
    // the same GUID, and the lookup finds the replacement.
    id->put_SubType(3);
    ASSERT_OK(manager->AddEnvironment(id.get(), id.get()));
    id->put_SubType(0);
    EXPECT_EQ(Get(manager, &IEnvironmentManager::GetEnvironment, id.get()).get(), id.get());
}

TEST(MessageLogger, TheProcessSettingOverridesTheSwitch) {
    const auto settings = Create<INamedSettings>(CLSID_MessageLogger);
    const auto showsDialogs = [&] { return Get(settings, &IMessageLogger::get_ShowDialogs); };
    EXPECT_RESULT(settings->SetValue(u"disableuipopups"_bstr, Variant(true)), S_FALSE);
    // The name now matches in case, but an integer 1 is not a Boolean, so the setting is again
    // ignored.
    EXPECT_RESULT(settings->SetValue(u"DisableUIPopups"_bstr, Variant(1)), S_FALSE);
    EXPECT_TRUE(showsDialogs());
    EXPECT_OK(settings->SetValue(u"DisableUIPopups"_bstr, Variant(true)));
    EXPECT_FALSE(showsDialogs());
    // VARIANT_TRUE is -1. A Boolean holding 1 is accepted, yet it does not suppress dialogs.
    EXPECT_OK(settings->SetValue(u"DisableUIPopups"_bstr, Variant(VT_BOOL, VARIANT_BOOL{1})));
    EXPECT_TRUE(showsDialogs());
}

TEST(MessageLogger, KeepsNoLog) {
    static int told = 0;
    const HostServices host{.writeEvent = [](LONG, const char16_t*) noexcept { ++told; },
                            .showMessage = [](const char16_t*, const char16_t*) noexcept { ++told; }};
    SetHostServices(&host);
    EXPECT_OK(Create<IMessageLogger>(CLSID_MessageLogger)->LogMessage(3, u"a step failed"_bstr));
    // `host` is a local, so its address must be withdrawn before the test returns.
    SetHostServices(nullptr);
    EXPECT_EQ(told, 0);
}

TEST(SystemHelper, LendsArraysToAClassification) {
    const double values[] = {1, 2};
    const LONG frequencies[] = {1, 1};
    Variant doubles;
    Variant integers;
    ASSERT_OK(MakeArray(VT_R8, values, 2, &doubles));
    ASSERT_OK(MakeArray(VT_I4, frequencies, 2, &integers));
    LONG classes = 5;
    EXPECT_OK(
        Create<ISystemBridge>(CLSID_SystemHelper)
            ->CallWithArrays(Create<IClassifyGEN>(CLSID_Quantile).get(), &doubles.parray, &integers.parray, &classes));
    EXPECT_EQ(classes, 2);
}

}  // namespace
}  // namespace vemo::test
