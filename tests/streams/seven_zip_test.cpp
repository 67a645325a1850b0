/*
 * Writes archives that the 7z tool must list and unpack, and reads archives that the tool wrote. A
 * fixture lays out a small tree with an awkward name, a large file, a nested folder and an empty
 * file. Later tests look at failures: an addition that breaks off, damaged or encrypted input, and
 * a module that cannot be loaded.
 */
#include "platform/registry/reg_key.h"
#include "stream_testing.h"

namespace vemo::test {
namespace {

class SevenZip : public testing::Test {
protected:
    SevenZip() {
        // The name has letters outside ASCII and a character that needs two UTF-16 units.
        Put("tree/größe 😀.txt", "text");
        Put("tree/sub/noise", Noise(100'000));
        Put("tree/sub/empty", "");
    }

    static std::string Tool(const std::string& arguments) { return RunCommand("LC_ALL=C.UTF-8 7z " + arguments); }
    static std::string Listed(const std::string& field) {
        // Gives the distinct values of one field in byte order, each followed by a bar, such as
        // "a|b|".
        return Tool("l -ba -slt a.7z | sed -n 's/^" + field + " = //p' | LC_ALL=C sort -u | tr '\\n' '|'");
    }

    ComPtr<IZipArchiveEx> archive = Create<IZipArchiveEx>(CLSID_SevenZipArchiveWrapper);
};

TEST_F(SevenZip, TheToolReadsWhatWeWrite) {
    // No archive has been named yet.
    EXPECT_RESULT(archive->AddFolder(Scratch("tree"), VARIANT_TRUE), E_INVALIDARG);
    ASSERT_OK(archive->CreateArchive(Scratch("a.7z")));
    EXPECT_EQ(Content("a.7z"), "");
    ASSERT_OK(archive->AddFolder(Scratch("tree"), VARIANT_TRUE));
    EXPECT_EQ(Listed("Path"), "größe 😀.txt|sub/empty|sub/noise|");
    EXPECT_NE(Listed("Method").find("LZMA:"), std::string::npos);
    // The two files with data each have a block of their own; the empty file has none, which gives
    // the empty first entry.
    EXPECT_EQ(Listed("Block"), "|0|1|");
    Tool("x -oout a.7z && diff -r tree out");

    // Creating the archive again discards its items. Without subfolders, "sub" is stored as a bare
    // entry.
    ASSERT_OK(archive->CreateArchive(Scratch("a.7z")));
    ASSERT_OK(archive->AddFolder(Scratch("tree"), VARIANT_FALSE));
    EXPECT_EQ(Listed("Path"), "größe 😀.txt|sub|");
}

TEST_F(SevenZip, WeReadWhatTheToolWrites) {
    RunCommand("mkdir tree/hollow; touch -d '2020-02-03 04:05:06' tree/sub/noise; chmod 4555 tree/sub/noise");
    Tool("a a.7z tree");
    ASSERT_OK(archive->OpenArchive(Scratch("a.7z")));
    ComPtr<IEnumBSTR> names;
    EXPECT_RESULT(archive->GetFileNames(names.put()), E_NOTIMPL);
    // Backslashes and a different case must still find the item, which keeps its stored path and
    // spelling below the target.
    ASSERT_OK(archive->ExtractFile(u"TREE\\GRÖßE 😀.TXT"_bstr, Scratch("one")));
    EXPECT_EQ(RunCommand("find one -type f"), "one/tree/größe 😀.txt\n");
    EXPECT_RESULT(archive->ExtractFile(u"missing"_bstr, Scratch("one")), E_FAIL);
    // The second round has to replace files from the first, among them one without write
    // permission.
    for (int round = 0; round < 2; ++round) ASSERT_OK(archive->ExtractAll(Scratch("out")));
    // `find` prints the time only if no special, write or execute bit is set: of mode 4555, just
    // the read bits remain.
    EXPECT_EQ(RunCommand("diff -r tree out/tree && find out -name noise ! -perm /7333 -printf '%TF %.8TT'"),
              "2020-02-03 04:05:06");
}

TEST_F(SevenZip, AnAdditionReplacesItemsBlindToCase) {
    ASSERT_OK(archive->CreateArchive(Scratch("a.7z")));
    ASSERT_OK(archive->AddFolder(Scratch("tree"), VARIANT_TRUE));
    // A mode unlike the usual one shows whether the rewritten archive keeps its permissions.
    RunCommand("chmod 640 a.7z");
    Put("new/GRÖßE 😀.txt", "newer");
    ASSERT_OK(archive->AddFile(Scratch("new/GRÖßE 😀.txt")));
    EXPECT_EQ(Listed("Path"), "GRÖßE 😀.txt|sub/empty|sub/noise|");
    EXPECT_EQ(Tool("x -so a.7z '*.txt' && stat -c %a a.7z"), "newer640\n");
}

TEST_F(SevenZip, AFailedAdditionLeavesTheArchiveWhole) {
    ASSERT_OK(archive->CreateArchive(Scratch("a.7z")));
    // A pipe cannot be stored. The call fails because of it, yet the other entries are added.
    RunCommand("mkfifo tree/pipe");
    EXPECT_RESULT(archive->AddFolder(Scratch("tree"), VARIANT_FALSE), E_FAIL);
    EXPECT_EQ(Listed("Path"), "größe 😀.txt|sub|");
    // "tre" begins the path as text but is not a folder above the file.
    EXPECT_RESULT(archive->AddFileWithBasePath(Scratch("tree/sub/noise"), Scratch("tre")), E_INVALIDARG);

    const std::string before = Content("a.7z");
    SweepWrites([&] {
        const HRESULT result = archive->AddFile(Scratch("tree/sub/noise"));
        // Failure and an unchanged archive must go together, and no temporary file may stay behind
        // in either case.
        return FAILED(result) == (Content("a.7z") == before) && RunCommand("find . -name 'PKG*'").empty()
                   ? result
                   : kWrongResult;
    });
    SweepWrites([&] {
        RETURN_IF_FAILED(archive->ExtractAll(Scratch("out")));
        return Content("out/noise") == Content("tree/sub/noise") ? S_OK : kWrongResult;
    });

    Put("other", "Rar! and more");
    // Opening does not look at the content; adding does, and must leave the foreign file alone.
    ASSERT_OK(archive->OpenArchive(Scratch("other")));
    EXPECT_RESULT(archive->AddFile(Scratch("tree/sub/noise")), E_FAIL);
    EXPECT_EQ(Content("other"), "Rar! and more");
}

TEST_F(SevenZip, CorruptAndEncryptedArchivesFail) {
    Tool("a -psecret data.7z tree");
    Tool("a -psecret -mhe headers.7z tree");
    // Stored without compression, the text can be altered in place, so that only its checksum is
    // wrong.
    Tool("a -mx0 plain.7z tree && LC_ALL=C sed s/text/tixt/ plain.7z > corrupt.7z");
    Python(
        "with zipfile.ZipFile('cut.zip', 'w') as z:\n  for n in 'ab': z.writestr(n, 'text')\n"
        "open('cut.zip', 'r+').truncate(z.getinfo('b').header_offset + 10)");
    // The second 7z file hides its names as well, the zip ends inside the header of its second
    // item, and the last is no archive at all.
    for (const char* name : {"data.7z", "headers.7z", "corrupt.7z", "cut.zip", "tree/sub/noise"}) {
        ASSERT_OK(archive->OpenArchive(Scratch(name)));
        EXPECT_RESULT(archive->ExtractAll(Scratch("out")), E_FAIL) << name;
    }
}

TEST_F(SevenZip, AProductsOwnModuleComesBeforeTheSystems) {
    ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, u"SOFTWARE\\Vemo\\TalvikPro")
                    .WriteString(u"InstallDir", Scratch("product").view()));
    // The product folder has no module yet, so the system's is used. Once a file stands there it
    // is chosen, and there is no falling back when it does not load.
    EXPECT_OK(archive->CreateArchive(Scratch("a.7z")));
    Put("product/bin/7z.so", "not a module");
    EXPECT_RESULT(archive->CreateArchive(Scratch("a.7z")), E_FAIL);
}

}  // namespace
}  // namespace vemo::test
