#include <fmt/format.h>
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <filesystem>

#include "platform/registry/reg_key.h"
#include "support/testing.h"
#include "support/values.h"
#include "vemo/server.h"

namespace vemo::test {
namespace {

constexpr CATID kCategory = "{0A7E57ED-0000-4000-8000-0000000000CA}"_guid;

ComPtr<IClassFactory> FactoryOf(REFCLSID clsid) {
    ComPtr<IClassFactory> factory;
    Require(DllGetClassObject(clsid, IClassFactory::kIID, factory.put_void()));
    return factory;
}

String Registered(StringView key, StringView name = {}) {
    return RegKey::Open(HKEY_CLASSES_ROOT, key).ReadString(name).value_or(u"(none)");
}

std::vector<CLSID> ClassesIn(REFGUID category) {
    const auto classes = Get(Create<IUnknown>(CLSID_ComponentCategoryManager),
                             &IComponentCategoryInfo::GetCategoryClasses, Uid(category).get());
    std::vector<CLSID> found;
    for (ComPtr<IUID> uid; classes->Next(uid.put()) == S_OK;)
        Require(As<IUIDAdmin>(uid)->GetGUID(&found.emplace_back(), nullptr));
    IUID* const mark = reinterpret_cast<IUID*>(&found);
    IUID* untouched = mark;
    EXPECT_RESULT(classes->Next(&untouched), S_FALSE);
    EXPECT_EQ(untouched, mark);
    return found;
}

TEST(Server, StaysLoadedForObjectsTearOffsAndLocks) {
    void* untouched = &untouched;
    EXPECT_RESULT(DllGetClassObject(kCategory, IClassFactory::kIID, &untouched), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(untouched, &untouched);
    ComPtr<IStream> stream;
    EXPECT_RESULT(CreateInstanceAs(stream, kCategory), REGDB_E_CLASSNOTREG);
    EXPECT_RESULT(CreateInstanceAs(stream, CLSID_UID), E_NOINTERFACE);

    auto tearOff = Create<IClassID>(CLSID_UID);
    EXPECT_RESULT(DllCanUnloadNow(), S_FALSE);
    tearOff.reset();
    FactoryOf(CLSID_UID)->LockServer(true);
    EXPECT_RESULT(DllCanUnloadNow(), S_FALSE);
    FactoryOf(CLSID_UID)->LockServer(false);

    // An unlock that no lock came before is counted all the same, and a later lock only makes up for it.
    FactoryOf(CLSID_UID)->LockServer(false);
    EXPECT_OK(DllCanUnloadNow());
    FactoryOf(CLSID_UID)->LockServer(true);
    EXPECT_OK(DllCanUnloadNow());
}

TEST(Server, AnAggregatedObjectTakesTheOuterIdentityAndCount) {
    struct Outer final : Implements<IPersist> {
        ComPtr<IUnknown> inner;
        HRESULT GetClassID(CLSID*) noexcept override { return E_NOTIMPL; }
        HRESULT QueryInterface(REFIID iid, void** out) noexcept override {
            return iid == IUID::kIID ? inner->QueryInterface(iid, out) : Implements::QueryInterface(iid, out);
        }
    };
    auto outer = Make<Outer>();
    EXPECT_RESULT(FactoryOf(CLSID_UID)->CreateInstance(outer.get(), IUID::kIID, outer->inner.put_void()),
                  CLASS_E_NOAGGREGATION);
    ASSERT_OK(FactoryOf(CLSID_UID)->CreateInstance(outer.get(), IUnknown::kIID, outer->inner.put_void()));

    const auto uid = As<IUID>(outer);
    EXPECT_EQ(As<IUnknown>(uid).get(), outer.get());
    EXPECT_FALSE(Query<IUIDAdmin>(uid));
    EXPECT_EQ(As<IUnknown>(As<IClassID>(outer->inner)), outer->inner);
    outer.reset();
    EXPECT_OK(uid->Generate());
}

TEST(Counting, ChainsOfObjectsEndWithoutRecursion) {
    // Each host link holds the next, directly or through a property set of the library: far deeper than the stack.
    struct Link final : Implements<IPersist> {
        explicit Link(LONG& count) noexcept : alive(count) { ++alive; }
        ~Link() override { --alive; }
        HRESULT GetClassID(CLSID*) noexcept override { return E_NOTIMPL; }
        LONG& alive;
        ComPtr<IUnknown> next;
    };
    for (const bool throughLibrary : {false, true}) {
        const LONG links = throughLibrary ? 200'000 : 1'000'000;
        LONG alive = 0;
        auto first = Make<Link>(alive);
        Link* last = first.get();
        for (LONG link = 1; link < links; ++link) {
            auto next = Make<Link>(alive);
            if (throughLibrary) {
                auto set = Create<IPropertySet>(CLSID_PropertySet);
                ASSERT_OK(set->SetProperty(u"next"_bstr, Variant(next->AsUnknown())));
                last->next = std::move(set);
            } else {
                last->next = next;
            }
            last = next.get();
        }
        ASSERT_EQ(alive, links);
        first.reset();
        EXPECT_EQ(alive, 0) << throughLibrary;
    }
}

TEST(Registration, WritesAndRemovesEachClass) {
    const String key = u"CLSID\\{78FF7FA1-FB2F-11D1-94A2-080009EEBECB}";
    const auto uid = Create<IClassID>(CLSID_UID);
    BString progId;
    EXPECT_OK(DllRegisterServer());
    EXPECT_RESULT(uid->get_ProgID(progId.put()), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(std::filesystem::exists(ScratchPath("home")));

    for (const char16_t* old : {u"vemoOld.UID", u"vemoOld.UID.1"}) ASSERT_TRUE(RegKey::Create(HKEY_CLASSES_ROOT, old));
    ASSERT_TRUE(RegKey::Create(HKEY_CLASSES_ROOT, key + u"\\ProgID").WriteString(u"", u"vemoOld.UID.1"));
    ASSERT_OK(vemoDllRegisterServer());
    ASSERT_OK(vemoDllRegisterServer());
    EXPECT_OK(DllUnregisterServer());
    EXPECT_FALSE(RegKey::Open(HKEY_CLASSES_ROOT, u"vemoOld.UID.1"));
    EXPECT_EQ(Get(uid, &IClassID::get_ProgID), u"vemoSystem.UID.1");
    EXPECT_EQ(Registered(key), u"vemoSystem.UID");
    EXPECT_EQ(Registered(key + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
    EXPECT_TRUE(std::filesystem::exists(ToUtf8(Registered(key + u"\\InprocServer32"))));
    EXPECT_EQ(Registered(key + u"\\TypeLib"), u"{746C1211-1F7C-4986-8BDA-8B1930EAB931}");
    EXPECT_EQ(Registered(u"VEMOSYSTEM.uid\\CurVer"), u"vemoSystem.UID.1");
    EXPECT_THAT(ClassesIn("{40FC6ED5-2438-11CF-A3DB-080036F12502}"_guid), testing::Contains(CLSID_UID));
    EXPECT_EQ(RunCommand("stat -c %a home home/registry.db"), "700\n600\n");

    ASSERT_OK(vemoDllUnregisterServer());
    EXPECT_EQ(RegKey::Root(HKEY_CLASSES_ROOT).SubKeyNames(), std::vector<String>{u"CLSID"});
    EXPECT_TRUE(RegKey::Open(HKEY_CLASSES_ROOT, u"CLSID").SubKeyNames().empty());
    EXPECT_OK(vemoDllUnregisterServer());
}

TEST(Registration, FailsWithoutAWritableHome) {
    WriteFile(ScratchPath("home"), "a file in the folder's place");
    WriteFile(ScratchPath("library"), "{78FF7FA1-FB2F-11D1-94A2-080009EEBECB}");
    const auto manager = Create<IComponentCategoryManager>(CLSID_ComponentCategoryManager);
    EXPECT_RESULT(vemoDllRegisterServer(), SELFREG_E_CLASS);
    EXPECT_RESULT(manager->CreateCategory(u"name"_bstr, Uid(kCategory).get()), REGDB_E_WRITEREGDB);
    EXPECT_RESULT(
        manager->SetupClass(PathText(ScratchPath("library")), Uid(CLSID_UID).get(), Uid(kCategory).get(), VARIANT_TRUE),
        REGDB_E_WRITEREGDB);
}

TEST(Categories, AreFilledFromATypeLibraryAndWalked) {
    const BString library = PathText(ScratchPath("library"));
    WriteFile(ScratchPath("library"), fmt::format("# Classes\n{}\n{}\n\n{}\r\n{}", ToUtf8(GuidText(CLSID_UID)),
                                                  ToUtf8(GuidText(CLSID_MemoryBlobStream)),
                                                  ToUtf8(GuidText(CLSID_ObjectStream)), ToUtf8(GuidText(kCategory))));
    const auto manager = Create<IComponentCategoryManager>(CLSID_ComponentCategoryManager);
    const auto category = Uid(kCategory);
    ASSERT_OK(manager->CreateCategory(BString(String(200, u'x')), category.get()));
    EXPECT_EQ(Registered(u"Component Categories\\" + GuidText(kCategory), u"409"), String(127, u'x'));

    EXPECT_RESULT(manager->SetupClass(u"/bin/sh"_bstr, category.get(), category.get(), VARIANT_TRUE), E_INVALIDARG);
    EXPECT_OK(manager->SetupClass(library, Uid(CLSID_CategoryFactory).get(), category.get(), VARIANT_TRUE));
    EXPECT_OK(manager->SetupClass(library, Uid(CLSID_UID).get(), category.get(), VARIANT_FALSE));
    EXPECT_OK(manager->SetupClass(library, category.get(), category.get(), VARIANT_TRUE));
    EXPECT_OK(manager->SetupClassesByInterface(library, Uid(IStream::kIID).get(), category.get(), VARIANT_TRUE));
    EXPECT_EQ(ClassesIn(kCategory), (std::vector{CLSID_ObjectStream, kCategory, CLSID_MemoryBlobStream}));

    const auto factory = Create<ICategoryFactory>(CLSID_CategoryFactory);
    ComPtr<IUnknown> object;
    EXPECT_RESULT(factory->CreateNext(object.put()), E_INVALIDARG);
    ASSERT_OK(factory->put_CategoryID(category.get()));
    for (REFCLSID expected : {CLSID_ObjectStream, CLSID_MemoryBlobStream, GUID_NULL, CLSID_ObjectStream}) {
        EXPECT_RESULT(factory->CreateNext(object.put()), expected == GUID_NULL ? S_FALSE : S_OK);
        EXPECT_EQ(object ? Get(object, &IClassID::get_CLSID) : GUID_NULL, expected);
    }
}

TEST(Registry, ServesHostsByHandle) {
    HKEY key = nullptr;
    HKEY parent = nullptr;
    DWORD size = 0;
    BYTE data[4] = {1, 2, 3, 4};
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, 0, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, u"Software\\VEMO\\a"));
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\vemo\\B", 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, u"Number", 0, REG_DWORD, data, sizeof data), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, u"NUMBER", nullptr, nullptr, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);

    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\VEMO", 0, 0, &parent), ERROR_SUCCESS);
    String names;
    char16_t name[8];
    for (DWORD i = 0;
         size = 8, RegEnumKeyExW(parent, i, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i)
        names += name;
    EXPECT_EQ(names, u"aB");
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(parent, u"b"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, u"Number", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    RegCloseKey(parent);
}

TEST(Registry, TwoProcessesWritingAtOnceLoseNothing) {
    const pid_t child = fork();
    bool written = true;
    for (int i = 0; i < 40; ++i) {
        const String name = ToUtf16(fmt::format("{}-{}", child == 0, i));
        written &= RegKey::Create(HKEY_CURRENT_USER, u"Shared\\" + name) &&
                   RegKey::Open(HKEY_CURRENT_USER, u"Shared").WriteDword(name, i);
    }
    if (child == 0) _exit(!written);
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(written && status == 0);
    EXPECT_EQ(RegKey::Open(HKEY_CURRENT_USER, u"Shared").SubKeyNames().size(), 80u);
    EXPECT_EQ(RegKey::Open(HKEY_CURRENT_USER, u"Shared").ValueNames().size(), 80u);
}

}  // namespace
}  // namespace vemo::test
