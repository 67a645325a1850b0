/*
 * Checks how file and shortcut names are stored, packed into an array and found from text, and how
 * file lists sort, search, slice and shrink their entries. NameOf builds single names and NameList
 * plays both enumerator and creator, while ListOf, Slice, Rest and Finds drive the lists. A list
 * has one cursor that reading, finding and removing share, so the order of calls inside a test is
 * part of what it checks.
 */
#include "support/faults.h"
#include "support/testing.h"
#include "vemo/platform/categories.h"
#include "vemo/platform/host.h"
#include "vemo/services.h"

namespace vemo::test {
namespace {

ComPtr<IName> NameOf(REFCLSID clsid, StringView path) {
    const auto name = Create<IFileName>(clsid);
    Require(name->put_Path(BString(path)));
    return As<IName>(name);
}

// One object plays both roles: it enumerates its names, and as a creator it accepts texts that
// start with "list:".
struct NameList final : Implements<IEnumName, INameCreator> {
    std::vector<ComPtr<IName>> names;
    std::size_t next = 0;

    HRESULT Next(IName** name) noexcept override { return next < names.size() ? names[next++].CopyTo(name) : S_FALSE; }
    HRESULT Reset() noexcept override { return Store(next, 0); }
    HRESULT CanCreate(BSTR text, VARIANT_BOOL* can) noexcept override {
        return CopyOut(View(text).starts_with(u"list:"), can);
    }
    // Ignores the text and hands out this very object, cursor included, so a caller can recognise
    // the result by its address.
    HRESULT Create(BSTR, IEnumName** found) noexcept override { return ComPtr(this).CopyTo(found); }
};

String NameStrings(const ComPtr<IEnumName>& names) {
    String all;
    // Each name is followed by a space. A failure ends the loop just as the end of the names does,
    // so it shows up as a shorter text.
    for (ComPtr<IName> name; names->Next(name.put()) == S_OK;) all += Get(name, &IName::get_NameString) + u' ';
    return all;
}

TEST(Names, HaveAStoredForm) {
    const auto shortcut = NameOf(CLSID_ShortcutName, u"a");
    EXPECT_EQ(Hex(SavedBytes(shortcut.get())), "01 00 02 00 00 00 61 00 " + Hex(std::string(16, '\0')));
    As<IShortcutName>(shortcut)->putref_TargetName(NameOf(CLSID_FileName, u"0123456789").get());
    EXPECT_EQ(Get(shortcut, &IPersistStream::GetSizeMax), 38u);
    // Both loads fail, and the two checks after them show that a failed load leaves the earlier
    // path and target in place.
    EXPECT_RESULT(LoadBytes(shortcut.get(), FromHex("0200 00000000")), E_FAIL);
    EXPECT_RESULT(LoadBytes(shortcut.get(), FromHex("0100 04000000 6200")), E_FAIL);
    EXPECT_EQ(Get(shortcut, &IName::get_NameString), u"file:a");
    EXPECT_TRUE(Get(shortcut, &IShortcutName::get_TargetName));

    const auto name = As<IPersistStream>(Create<IFileName>(CLSID_FileName));
    // For IsDirty, S_FALSE means unchanged and S_OK means changed, so S_FALSE is no error here.
    EXPECT_RESULT(name->IsDirty(), S_FALSE);
    As<IFileName>(name)->put_Path(u"a"_bstr);
    ASSERT_OK(name->Save(StreamOf().get(), true));
    EXPECT_OK(name->IsDirty());
}

TEST(Names, ArePackedAndFound) {
    const auto factory = Create<INameFactory>(CLSID_NameFactory);
    const auto list = Make<NameList>();
    list->names = {NameOf(CLSID_FileName, u"/a"), NameOf(CLSID_ShortcutName, u"/b")};
    Variant package = Get(factory, &INameFactory::PackageNames, list.get());
    package.parray->rgsabound[0].lLbound = 1000;
    // The array now starts at index 1000, so unpacking has to count from the array's own lower
    // bound instead of 0.
    EXPECT_EQ(NameStrings(Get(factory, &INameFactory::UnpackageNames, &package)), u"file:/a file:/b ");
    --package.parray->rgsabound[0].cElements;
    EXPECT_EQ(NameStrings(Get(factory, &INameFactory::UnpackageNames, &package)), u"file:/a ");

    // The same list is packed on each run, and both names must come out again, so packing may not
    // depend on where an earlier run left the cursor. kWrongResult marks a run whose calls
    // succeeded without giving two names.
    SweepAllocations([&] {
        ComPtr<IEnumName> names;
        ComPtr<IName> name;
        RETURN_IF_FAILED(factory->PackageNames(list.get(), package.put()));
        RETURN_IF_FAILED(factory->UnpackageNames(&package, names.put()));
        return names->Next(name.put()) == S_OK && names->Next(name.put()) == S_OK ? S_OK : kWrongResult;
    });

    // The class yields the one existing list, which lets the check on Find compare addresses.
    const ScopedClass creator(INameCreator::kIID, [&] { return ComPtr(list->AsUnknown()); });
    ASSERT_OK(Create<ICatRegister>(CLSID_StdComponentCategoriesMgr)
                  ->RegisterClassImplCategories(INameCreator::kIID, 1, &NameClassCategory));
    EXPECT_EQ(Get(factory, &INameFactory::Find, u"list:x"_bstr).get(), list.get());
    ComPtr<IEnumName> none;
    // CanCreate turns this text down, and finding no creator is reported as S_FALSE, not as an
    // error.
    EXPECT_RESULT(factory->Find(u"other"_bstr, none.put()), S_FALSE);
}

ComPtr<IFileNames> ListOf(std::initializer_list<const char16_t*> paths) {
    auto list = Create<IFileNames>(CLSID_FileNames);
    for (const char16_t* path : paths) Require(list->Add(BString(path)));
    return list;
}

/// The last components, from the cursor on.
String Rest(const ComPtr<IFileNames>& list) {
    String all;
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so c.x stays whole, while
    // /a/Z.shp gives Z.shp. Reading leaves the cursor at the end.
    for (BString path; list->Next(path.put()) == S_OK;)
        all.append(path.view().substr(path.view().rfind(u'/') + 1)).append(u" ");
    return all;
}

ComPtr<IFileNames> Slice(const ComPtr<IFileNames>& list, StringView types) {
    return Get(list, &IFileNames2::GetFilesOfTypes, BString(types));
}
bool Finds(const ComPtr<IFileNames>& list, StringView path) { return Get(list, &IFileNames2::FindFile, BString(path)); }

TEST(FileLists, TypeTheEntriesOfRealFolders) {
    for (const char* file :
         {"v1.0/c.TXT", "v1.0/b.txt", "v1.0/a.dat", "v1.0/README", "v1.0/sub/info/x", "v1.0/sub/roads/x"})
        WriteFile(ScratchPath(file), "");
    const auto list = ListOf({});
    const auto folders = As<IFileNames2>(list);
    for (const char* folder : {"v1.0", "v1.0/sub", "missing"})
        ASSERT_OK(folders->AddFolder(PathText(ScratchPath(folder))));

    const HostServices cancelling{.isCanceled = []() noexcept { return true; }};
    SetHostServices(&cancelling);
    EXPECT_RESULT(folders->AddFolder(PathText(ScratchPath())), E_ABORT);
    // The services live in a local variable and cancel whatever asks them, so they are withdrawn
    // before the list is used further.
    SetHostServices(nullptr);

    // The types come in the order of their 17 buckets.
    EXPECT_EQ(Get(list, &IFileNames2::get_FileTypes), u"dat|<info>|txt|<none>|<dir>");
    EXPECT_EQ(Rest(Slice(list, u"txt||<none>|TXT|txt|<info>")), u"b.txt c.TXT README info roads ");
    // Types are kept in lower case and compared exactly: c.TXT is filed under txt, and asking for
    // TXT finds nothing.
    EXPECT_EQ(Rest(Slice(list, u"TXT|Dat")), u"");
    EXPECT_EQ(Slice(list, u"*.x"), list);
    EXPECT_EQ(Rest(list), u"sub info roads README a.dat b.txt c.TXT ");
    EXPECT_TRUE(Finds(list, ToUtf16(ScratchPath("v1.0/sub"))));
    // The successful search has moved the cursor to sub, and IsDirectory answers for that entry.
    EXPECT_TRUE(Get(list, &IFileNames::IsDirectory));
    // AddFolder worked before the list was asked for types, slices and entries; now it is refused.
    EXPECT_RESULT(folders->AddFolder(PathText(ScratchPath())), E_UNEXPECTED);
}

TEST(FileLists, FindByBareNameInAnyFolderAndCase) {
    const auto list = ListOf({u"/z/a.shp", u"/a/Z.shp", u"/m/m.shp", u"/b/A.shp", u"/a/a.dbf"});
    EXPECT_FALSE(Finds(list, u"a.prj"));
    EXPECT_TRUE(Finds(list, u"/elsewhere/z.SHP"));
    // The shp entries stand in the order of their full paths: /a/Z.shp, /b/A.shp, /m/m.shp,
    // /z/a.shp. The first round finds and removes /b/A.shp, leaving m.shp and a.shp to read; the
    // second removes /z/a.shp, with nothing after it.
    for (const StringView after : {u"m.shp a.shp ", u""}) {
        EXPECT_TRUE(Finds(list, u"a.shp"));
        EXPECT_OK(list->Remove());
        EXPECT_RESULT(list->Remove(), S_FALSE);
        EXPECT_EQ(Rest(list), after);
    }
    EXPECT_FALSE(Finds(list, u"a.shp"));
    EXPECT_FALSE(Finds(Slice(list, u"dbf"), u"m.shp"));
    // Two of the five entries were removed above, yet they still count.
    EXPECT_EQ(Get(list, &IFileNamesImpl::get_Count), 5);
}

TEST(FileLists, TakeOnlyTheBareFolderFlagOnTrust) {
    WriteFile(ScratchPath("roads.gdb/a.shp"), "");
    const String folder = ToUtf16(ScratchPath("roads.gdb"));
    const auto list = ListOf({});
    const auto flagged = As<IFileNamesImpl>(list);
    ASSERT_OK(flagged->AddWithFlags(BString(folder), FILE_ATTRIBUTE_DIRECTORY));
    ASSERT_OK(flagged->AddWithFlags(u"/nowhere/rivers"_bstr, FILE_ATTRIBUTE_DIRECTORY | 1));
    EXPECT_EQ(Get(list, &IFileNames2::get_FileTypes), u"<none>|<dir>");
    EXPECT_FALSE(Finds(list, folder));
    EXPECT_TRUE(Finds(list, u"/nowhere/rivers"));
    EXPECT_RESULT(As<IFileNames2>(list)->AddFolder(PathText(ScratchPath())), E_UNEXPECTED);
}

TEST(FileLists, SubListsShareTheRootsEntries) {
    const auto list = ListOf({u"c.x", u"a.x"});
    // Before the first Next there is no current entry to remove.
    EXPECT_RESULT(list->Remove(), E_FAIL);
    EXPECT_EQ(Get(list, &IFileNames::Next), u"c.x");
    const auto slice = Slice(list, u"x");
    // The cursor still stands on c.x although a slice was made in between, and the removal shows
    // in that slice too.
    EXPECT_OK(list->Remove());
    EXPECT_EQ(Rest(slice), u"a.x ");

    EXPECT_RESULT(slice->Add(u"b.x"_bstr), E_UNEXPECTED);
    EXPECT_OK(list->Add(u"b.x"_bstr));
    const auto second = Slice(slice, u"x");
    // A slice of a slice is drawn from the root's present entries, so it includes b.x, which was
    // added after the first slice was made.
    EXPECT_EQ(Rest(second), u"a.x b.x ");
    EXPECT_OK(As<IFileNamesImpl>(list)->RemoveAll());
    // RemoveAll on the root has already taken the entry at this cursor, which gives S_FALSE
    // instead of a failure.
    EXPECT_RESULT(second->Remove(), S_FALSE);
    second->Reset();
    EXPECT_EQ(Rest(second), u"");
}

}  // namespace
}  // namespace vemo::test
