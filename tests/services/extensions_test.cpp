#include <fmt/format.h>

#include <list>

#include "support/testing.h"
#include "support/values.h"
#include "vemo/platform/categories.h"
#include "vemo/server.h"
#include "vemo/services.h"

namespace vemo::test {
namespace {

constexpr CATID kAtStart{0xCA7, 1, 0, {}};
constexpr CATID kOnDemand{0xCA7, 2, 0, {}};

constexpr CLSID ClassOf(char name) { return {static_cast<ULONG>(name), 0xE, 0, {}}; }

/// Extensions named by one letter, which write what happens to them into a log.
class Extensions : public testing::Test {
protected:
    struct Extension final : Implements<IExtension, IJITExtensionEvents> {
        Extension(Extensions& test, char name) : test(test), name(name) {}
        ~Extension() override { Note('~', name); }

        HRESULT get_Name(BSTR* text) noexcept override { return CopyOut(u"Name " + String(1, char16_t(name)), text); }
        HRESULT Startup(VARIANT*) noexcept override { return Note('+', name), test.onStartup(name); }
        HRESULT Shutdown() noexcept override { return Note('-', name), test.onShutdown(); }
        HRESULT ExtensionLoaded(IExtension*, const CLSID* clsid) noexcept override {
            return Note('L', char(clsid->Data1));
        }
        HRESULT ExtensionUnloaded(IUnknown*, const CLSID* clsid) noexcept override {
            return Note('U', char(clsid->Data1));
        }
        HRESULT Note(char event, char who) { return test.m_log += {event, who}, S_OK; }

        Extensions& test;
        char name;
    };

    void Register(REFGUID category, std::string_view names) {
        for (const char name : names) {
            m_classes.emplace_back(ClassOf(name),
                                   [this, name] { return ComPtr(Make<Extension>(*this, name)->AsUnknown()); });
            Require(Create<ICatRegister>(CLSID_StdComponentCategoriesMgr)
                        ->RegisterClassImplCategories(ClassOf(name), 1, &category));
        }
    }

    HRESULT Start() { return admin->StartupExtensions(Uid(kAtStart).get(), Uid(kOnDemand).get(), &initData); }

    String Find(const Variant& key) {
        ComPtr<IExtension> found;
        const HRESULT result = As<IExtensionManager>(admin)->FindExtension(key, found.put());
        return found ? Get(found, &IExtension::get_Name) : ToUtf16(fmt::format("{:X}", static_cast<ULONG>(result)));
    }

    std::string TakeLog() { return std::exchange(m_log, {}); }
    void TearDown() override { admin->ShutdownExtensions(); }

    std::string m_log;
    std::list<ScopedClass> m_classes;
    std::function<HRESULT(char)> onStartup = [](char name) { return name == 'x' ? E_ABORT : S_OK; };
    std::function<HRESULT()> onShutdown = [] { return S_OK; };
    Variant initData{Make<Extension>(*this, 'h')->AsUnknown()};
    ComPtr<IExtensionManagerAdmin> admin = Create<IExtensionManagerAdmin>(CLSID_ExtensionManager);
};

TEST_F(Extensions, MayAskForTheShutdownThatIsUnderWay) {
    Register(kAtStart, "az");
    ASSERT_OK(Start());
    TakeLog();
    onShutdown = [&] { return admin->ShutdownExtensions(); };
    ASSERT_OK(admin->ShutdownExtensions());
    EXPECT_EQ(TakeLog(), "-a~a-z~z");
}

TEST_F(Extensions, StartOnceAndShutDownInOrder) {
    Register(kAtStart, "axz");
    ASSERT_OK(Start());
    EXPECT_EQ(TakeLog(), "+a+x~x+z");
    EXPECT_RESULT(Start(), E_UNEXPECTED);
    EXPECT_EQ(Get(Get(admin, &IExtensionManager::get_Extension, 1), &IExtension::get_Name), u"Name z");
    EXPECT_TRUE(Get(Get(admin, &IExtensionManager::get_ExtensionCLSID, 1), &IUID::Compare, Uid(ClassOf('z')).get()));
    ComPtr<IExtension> none;
    EXPECT_RESULT(As<IExtensionManager>(admin)->get_Extension(2, none.put()), DISP_E_BADINDEX);

    onShutdown = [&] { return m_log += Find(Variant(u"name a")) == u"1" ? "(gone)" : "", S_OK; };
    ASSERT_OK(admin->ShutdownExtensions());
    EXPECT_EQ(TakeLog(), "-a~a-z(gone)~z");
    ASSERT_OK(Start());
    EXPECT_EQ(TakeLog(), "+x~x");
    EXPECT_EQ(Get(admin, &IExtensionManager::get_ExtensionCount), 0);
}

TEST_F(Extensions, AreLoadedJustInTimeAndUnloaded) {
    Register(kOnDemand, "abx");
    Register({}, "c");
    const auto jit = As<IJITExtensionManager>(admin);
    EXPECT_EQ(Get(jit, &IJITExtensionManager::get_JITExtensionCount), 0);
    ASSERT_OK(Start());
    EXPECT_EQ(Get(jit, &IJITExtensionManager::get_JITExtensionCount), 3);

    // Each of the two loads another extension as it starts, so neither is the last in the list.
    onStartup = [&](char name) {
        if (name == 'a') Find(Variant(GuidText(ClassOf('b'))));
        if (name == 'x') admin->AddExtension(Uid(ClassOf('c')).get(), &initData);
        return name == 'x' ? E_ABORT : S_OK;
    };
    EXPECT_EQ(Find(Variant(Uid(ClassOf('c')).get())), u"1");
    EXPECT_EQ(Find(Variant(Uid(ClassOf('a')).get())), u"Name a");
    EXPECT_EQ(Find(Variant(Uid(ClassOf('x')).get())), u"1");
    EXPECT_EQ(TakeLog(), "+a+bLbLa+x+cLc~x");
    EXPECT_EQ(Find(Variant(u"NAME C")), u"Name c");
    EXPECT_EQ(Find(Variant(7)), u"8000FFFF");
    EXPECT_RESULT(admin->AddExtension(Uid(ClassOf('x')).get(), &initData), E_ABORT);
    EXPECT_RESULT(admin->AddExtension(Uid(ClassOf('?')).get(), &initData), E_FAIL);
    TakeLog();

    EXPECT_RESULT(jit->UnloadExtension(initData.punkVal), E_INVALIDARG);
    EXPECT_OK(jit->UnloadExtension(Get(admin, &IExtensionManager::get_Extension, 0).get()));
    EXPECT_OK(admin->AddExtension(Uid(ClassOf('a')).get(), &initData));
    EXPECT_FALSE(Get(jit, &IJITExtensionManager::IsLoaded, Uid(ClassOf('a')).get()));
    EXPECT_EQ(TakeLog(), "Ua~a~a~a");

    admin->ShutdownExtensions();
    ASSERT_OK(admin->StartupExtensions(Uid(kAtStart).get(), nullptr, &initData));
    EXPECT_EQ(Get(jit, &IJITExtensionManager::get_JITExtensionCount), 0);
}

TEST_F(Extensions, InputDevicesStartAgain) {
    Register(InputDeviceCategory, "ax");
    const auto devices = Create<IInputDeviceManager>(CLSID_InputDeviceManager);
    for (int round = 0; round < 2; ++round) {
        ASSERT_OK(devices->Startup(&initData));
        EXPECT_RESULT(devices->Startup(&initData), E_UNEXPECTED);
        EXPECT_TRUE(Get(devices, &IInputDeviceManager::FindDevice, Variant(u"name a")));
        EXPECT_FALSE(Get(devices, &IInputDeviceManager::FindDevice, Variant(u"name x")));
        ASSERT_OK(devices->Shutdown());
        EXPECT_EQ(TakeLog(), "+a+x~x-a~a");
    }
}

TEST_F(Extensions, InputDevicesAreLeftToTheHostWhenTheirManagerEnds) {
    Register(InputDeviceCategory, "a");
    ComPtr<IExtension> device;
    {
        const auto devices = Create<IInputDeviceManager>(CLSID_InputDeviceManager);
        ASSERT_OK(devices->Startup(&initData));
        device = Get(devices, &IInputDeviceManager::get_Device, 0);
    }
    DllCanUnloadNow();
    EXPECT_EQ(Get(Create<IInputDeviceManager>(CLSID_InputDeviceManager), &IInputDeviceManager::get_DeviceCount), 0);
    EXPECT_EQ(TakeLog(), "+a");
    // The manager's reference stays with the device, for the host to end.
    EXPECT_EQ(device->AddRef(), 3u);
    device->Release();
    device->Shutdown();
    device->Release();
    device = nullptr;
    EXPECT_EQ(TakeLog(), "-a~a");
}

}  // namespace
}  // namespace vemo::test
