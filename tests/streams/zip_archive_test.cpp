/*
 * Checks ZIP archive objects against independent tools: Python's zipfile, zip and unzip make the
 * input or judge the output. One object is held through several interfaces, and the fixture
 * derives from that holder, so each test starts with a fresh object. Writing runs from
 * CreateArchive through the entries to CloseArchive, or straight to OpenArchive on the same path,
 * which ends the writing and starts the reading. Reading then selects an entry with OpenFile and
 * takes its bytes through `IStream`, or extracts to a folder.
 */
#include "stream_testing.h"

namespace vemo::test {
namespace {

// All five pointers lead to one object, so a call through one changes what the others see:
// `writer->OpenFile` chooses the entry that bytes sent to `zip` go to.
struct Archive {
    explicit Archive(REFCLSID clsid = CLSID_ZipArchive) : zip(Create<IZipArchive2>(clsid)) {}

    // Leaves the entry open. Another AddEntry, CloseArchive or OpenArchive may follow directly,
    // but AddFile is refused while it is open.
    void AddEntry(BSTR name, std::string_view bytes) const {
        Require(writer->OpenFile(name));
        Require(Send(zip, bytes));
    }

    // Gives at most 100 bytes, so it suits short contents only. The entry stays open, and a
    // Receive that follows goes on where this one stopped.
    std::string Entry(BSTR name) const {
        Require(reader->OpenFile(name));
        return Receive(zip, 100);
    }

    /// Each followed by a space.
    std::string Names() const {
        const auto names = Get(zip, &IZipArchive::GetFileNames);
        std::string all;
        for (BString name; names->Next(name.put()) == S_OK;) all += ToUtf8(name.view()) + " ";
        return all;
    }

    // Has to be declared before the other pointers, which are initialized from it in the order of
    // declaration.
    ComPtr<IZipArchive2> zip;
    ComPtr<IArchiveWrite> writer = As<IArchiveWrite>(zip);
    ComPtr<IArchiveRead2> reader = As<IArchiveRead2>(zip);
    ComPtr<IArchiveConfig> config = As<IArchiveConfig>(zip);
    ComPtr<IStream> stream = As<IStream>(zip);
};

class Zip : public testing::Test, protected Archive {
protected:
    /// Opens an archive of stored entries, given as a Python list of names and contents.
    void OpenWith(const std::string& entries) {
        // The text is pasted into a Python program, so a backslash in a name must be escaped for
        // Python as well. A plain `ZipInfo` stores without compression, which leaves the contents
        // readable in the file for tests that patch them.
        Python("with zipfile.ZipFile('in.zip', 'w') as z:\n  for n, c in " + entries +
               ": z.writestr(zipfile.ZipInfo(n), c)");
        Require(zip->OpenArchive(Scratch("in.zip")));
    }

    static void MakeTree() {
        Put("tree/größe 日本.txt", "text");
        Put("tree/sub/noise", Noise(600'000));
        Put("tree/sub/empty", "");
        // The known time and the missing write permission can be looked for in the archive and in
        // the extracted files.
        RunCommand("touch -d '2020-02-03 04:05:06' tree/sub/noise; chmod a-w tree/sub/noise");
    }
};

TEST_F(Zip, UnzipReadsWhatWeWrite) {
    MakeTree();
    // Neither of these may be packed. The filter `*.tmp` has to match `a.TMP` in spite of its
    // case, and following `loop` would lead back into `tree` without end. Both are removed before
    // `diff`, which would then report them as extra files in `out/tree`.
    RunCommand("touch tree/a.TMP; ln -s .. tree/sub/loop");
    ASSERT_OK(writer->put_FileFilter(u"*.tmp"_bstr));
    // The archive lies in the folder that is added next, so AddFolder must leave out the file it
    // is writing.
    ASSERT_OK(zip->CreateArchive(Scratch("tree/self.zip")));
    ASSERT_OK(writer->AddFolder(Scratch("tree")));
    AddEntry(u"streamed"_bstr, "bytes");
    ASSERT_OK(zip->CloseArchive());

    // unzip warns of the backslashes with status 1.
    RunCommand(
        "mv tree/self.zip .; rm tree/a.TMP tree/sub/loop; LC_ALL=C.UTF-8 unzip -q self.zip -d out 2>&1; test $? -le 1 "
        "&& diff -r tree out/tree");
    EXPECT_EQ(Content("out/streamed"), "bytes");
    // The attributes 33 are 0x20 for archive plus 0x01 for read-only, taken from the missing write
    // permission. The flags 2050 are 0x802, where bit 11 marks the name as UTF-8.
    EXPECT_EQ(Python("i = zipfile.ZipFile('self.zip').infolist()[2]\nprint(i.filename, i.date_time, i.external_attr, "
                     "i.flag_bits)"),
              "tree\\sub\\noise (2020, 2, 3, 4, 5, 6) 33 2050\n");
    // A streamed entry has no file to take a time from, and a date field of zero reads as year
    // 1980 with month and day 0.
    EXPECT_EQ(Python("print(zipfile.ZipFile('self.zip').getinfo('streamed').date_time)"), "(1980, 0, 0, 0, 0, 0)\n");
}

TEST_F(Zip, WeReadWhatZipWrites) {
    MakeTree();
    // The empty folder has an entry of its own, and `diff -r` would notice if extraction did not
    // create it.
    RunCommand("mkdir tree/hollow; LC_ALL=C.UTF-8 zip -qr in.zip tree");
    ASSERT_OK(zip->OpenArchive(Scratch("in.zip")));
    // The second round finds the files of the first in place and has to replace them.
    for (int round = 0; round < 2; ++round) ASSERT_OK(zip->ExtractAll(Scratch("out/deep")));
    EXPECT_EQ(RunCommand("diff -r tree out/deep/tree && date -r out/deep/tree/sub/noise '+%F %T'"),
              "2020-02-03 04:05:06\n");
    // An existing file without write permission is not replaced: the extraction fails.
    RunCommand("chmod a-w out/deep/tree/sub/empty");
    EXPECT_RESULT(zip->ExtractFile(u"tree/sub/empty"_bstr, Scratch("out/deep")), E_FAIL);
}

TEST_F(Zip, FindsNames) {
    OpenWith(R"([('dir\\a.txt', 'first'), ('DIR/A.txt', 'second'), ('ä', '.'), ('n' * 300, '')])");
    EXPECT_EQ(Names(), "dir\\a.txt DIR/A.txt ä " + std::string(300, 'n') + " ");
    // Ignores case and the direction of slashes, so both of the first two entries match and the
    // earlier one wins.
    EXPECT_EQ(Entry(u"DIR/A.TXT"_bstr), "first");
    // Only ASCII letters are matched without regard to case: `Ä` does not find `ä`.
    EXPECT_RESULT(reader->OpenFile(u"Ä"_bstr), E_FAIL);
    // Opened this way, the later of two matching entries wins, so the same name in another
    // spelling now gives "second".
    ASSERT_OK(reader->OpenArchiveIndexed(Scratch("in.zip"), VARIANT_FALSE));
    EXPECT_EQ(Entry(u"dir/a.TXT"_bstr), "second");

    OpenWith("[('grXn', 'old')]");
    // Python would mark a name with `ü` as UTF-8, so an ASCII name is written and one byte of it
    // exchanged afterwards. The length stays the same, which keeps all offsets right. Byte 0x81 is
    // `ü` in code page 437, the encoding of names without the UTF-8 mark.
    Python(R"(open('old.zip', 'wb').write(open('in.zip', 'rb').read().replace(b'grXn', b'gr\x81n')))");
    ASSERT_OK(zip->OpenArchive(Scratch("old.zip")));
    EXPECT_EQ(Entry(u"grün"_bstr), "old");
}

TEST_F(Zip, NamesEntriesFromTheBasePath) {
    // `base2` starts with the letters of `base`, so comparing bare prefixes would take `base2/c`
    // for a file inside the base path.
    for (const char* name : {"base/a", "base/sub/b", "base2/c"}) Put(name, "x");
    ASSERT_OK(zip->CreateArchive(Scratch("a.zip")));
    ASSERT_OK(writer->put_BasePath(Scratch("base")));
    // The base path can be set once for an archive object; after a refused path, as with `missing`
    // below, a valid one is refused too.
    EXPECT_RESULT(writer->put_BasePath(Scratch("base2")), E_UNEXPECTED);
    const Archive other;
    EXPECT_RESULT(other.writer->put_BasePath(Scratch("missing")), E_INVALIDARG);
    EXPECT_RESULT(other.writer->put_BasePath(Scratch("base")), E_UNEXPECTED);
    for (const char* name : {"base/a", "base/sub/b", "base2/c"}) ASSERT_OK(zip->AddFile(Scratch(name)));
    ASSERT_OK(zip->OpenArchive(Scratch("a.zip")));
    // A file outside the base path keeps its full path without the first slash, while one inside
    // keeps a leading backslash, as in `\sub\b`.
    std::string outside = ScratchPath("base2/c").substr(1);
    std::ranges::replace(outside, '/', '\\');
    EXPECT_EQ(Names(), "\\a \\sub\\b " + outside + " ");

    for (const CLSID& clsid : {CLSID_ZipArchive, CLSID_SevenZipArchiveWrapper}) {
        const auto extractor = Create<IZipArchive>(clsid);
        ASSERT_OK(extractor->OpenArchive(Scratch("a.zip")));
        // The leading backslash does not make a name absolute here: `\sub\b` lands at `out/sub/b`.
        ASSERT_OK(extractor->ExtractAll(Scratch("out")));
        RunCommand("rm out/a out/sub/b");
    }
}

TEST_F(Zip, NothingLandsOutsideTheFolder) {
    // Python halves the doubled backslashes, so the archives hold `a\..\..\x` and `\\x`.
    for (const std::string& name : {std::string("../out2/x"), std::string(R"(a\\..\\..\\x)"), std::string(R"(\\\\x)"),
                                    std::string("C:x"), std::string("../x/"), ScratchPath("x")}) {
        OpenWith("[('" + name + "', 'evil')]");
        for (const CLSID& clsid : {CLSID_ZipArchive, CLSID_SevenZipArchiveWrapper}) {
            const auto extractor = Create<IZipArchive>(clsid);
            ASSERT_OK(extractor->OpenArchive(Scratch("in.zip")));
            EXPECT_RESULT(extractor->ExtractAll(Scratch("out")), E_FAIL) << name;
            // The error alone would not show a file or folder made before the failure, so the
            // whole scratch folder is searched.
            EXPECT_EQ(RunCommand("find . -name '*x' -o -name out2"), "") << name;
        }
    }
}

TEST_F(Zip, NoLinkLeadsAnEntryOutOfTheFolder) {
    // A path is judged by where it leads, not by whether it has links or dots: `near` is a link
    // that stays inside, so `near/x` works, while `away` leads out and fails. `.` and `sub/..`
    // would put a file where the folder itself is, but `./` names that folder as a folder and is
    // accepted.
    const std::pair<std::string, HRESULT> cases[] = {{"away/victim", E_FAIL},
                                                     {"away/new/", E_FAIL},
                                                     {"near/../away/new/x", E_FAIL},
                                                     {"dangling/x", E_FAIL},
                                                     {".", E_FAIL},
                                                     {"sub/..", E_FAIL},
                                                     {"./", S_OK},
                                                     {"a/../file", S_OK},
                                                     {"near/x", S_OK}};
    // One archive for each case, all made by one interpreter.
    std::string names;
    for (const auto& [name, expected] : cases) names += "'" + name + "', ";
    Python("for i, n in enumerate([" + names +
           "]):\n  with zipfile.ZipFile(f'in{i}.zip', 'w') as z: z.writestr(zipfile.ZipInfo(n), '' if n[-1] == '/' "
           "else 'new')");
    for (const CLSID& clsid : {CLSID_ZipArchive, CLSID_SevenZipArchiveWrapper}) {
        // Built anew for each class, since a run replaces the link `file`. The target `out` is
        // itself a link, which is followed and kept.
        RunCommand(
            "rm -rf real out; mkdir -p real/sub real2; printf old > real2/victim; ln -s real out; cd real; "
            "ln -s ../real2 away; ln -s ../real2/victim file; ln -s ../real2/new dangling; ln -s sub near");
        const auto extractor = Create<IZipArchive>(clsid);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            ASSERT_OK(extractor->OpenArchive(Scratch("in" + std::to_string(i) + ".zip")));
            EXPECT_RESULT(extractor->ExtractAll(Scratch("out")), cases[i].second) << cases[i].first;
        }
        // `real2` still holds only `victim` with "old", so nothing was written through `away`,
        // `dangling` or `file`. `real/file` reads "new" because the link was replaced and not
        // followed.
        EXPECT_EQ(RunCommand("readlink out; ls real2; cat real2/victim real/file real/sub/x"),
                  "real\nvictim\noldnewnew");
    }
}

TEST_F(Zip, AStoredLinkBecomesAPlainFile) {
    // The upper 16 bits hold a Unix mode, and 0o120777 is that of a symbolic link, with `..` as
    // its target. Were the link made, `up/x` would land beside `out`. As a plain file, `up` cannot
    // be the folder that `up/x` needs, so the extraction fails.
    Python(
        "with zipfile.ZipFile('in.zip', 'w') as z:\n  i = zipfile.ZipInfo('up')\n  i.external_attr = 0o120777 << 16\n"
        "  z.writestr(i, '..')\n  z.writestr('up/x', 'evil')");
    for (const CLSID& clsid : {CLSID_ZipArchive, CLSID_SevenZipArchiveWrapper}) {
        const auto extractor = Create<IZipArchive>(clsid);
        ASSERT_OK(extractor->OpenArchive(Scratch("in.zip")));
        EXPECT_RESULT(extractor->ExtractAll(Scratch("out")), E_FAIL);
        EXPECT_EQ(RunCommand("find . -name x -o -type l; cat out/up; rm -r out"), "..");
    }
}

TEST_F(Zip, ExtractsEachSpellingWithItsOwnBytes) {
    // Finding entries by name without regard to case would give `d/READ` the bytes of `d/read`.
    // The third name is the same path as the first on disk, and the bytes of the first remain
    // there.
    OpenWith(R"([('d/read', '1'), ('d/READ', '2'), ('d\\read', '3')])");
    ASSERT_OK(zip->ExtractAll(Scratch("out")));
    EXPECT_EQ(Content("out/d/read") + Content("out/d/READ"), "12");
}

TEST_F(Zip, ACorruptEntryFails) {
    OpenWith("[('a', 'good data')]");
    // Both words have four letters, so sizes and offsets stay right and only the checksum is
    // wrong.
    RunCommand("sed s/good/evil/ in.zip > bad.zip");
    ASSERT_OK(zip->OpenArchive(Scratch("bad.zip")));
    EXPECT_RESULT(zip->ExtractAll(Scratch("out")), E_FAIL);
    // Reading hands out the bytes before the checksum can be compared; the mismatch shows when the
    // entry is closed, here by CloseArchive.
    EXPECT_EQ(Entry(u"a"_bstr), "evil data");
    EXPECT_RESULT(zip->CloseArchive(), E_FAIL);
    // The failed call still ended the entry, so the second one succeeds and the archive is closed.
    // The object goes on reporting the reading state.
    EXPECT_OK(zip->CloseArchive());
    VARIANT_BOOL open = VARIANT_TRUE;
    VARIANT_BOOL reading = VARIANT_FALSE;
    ASSERT_OK(zip->GetState(&open, &reading));
    EXPECT_EQ(open, VARIANT_FALSE);
    EXPECT_EQ(reading, VARIANT_TRUE);
}

TEST_F(Zip, AnEmptyEntryIsCheckedToo) {
    OpenWith("[('x', '')]");
    // The CRC-32 of no bytes is 0. The patch puts another value in both places that hold it, at
    // offset 14 of the local header and 16 of the central one.
    Python(
        "b = bytearray(open('in.zip', 'rb').read())\n"
        "for at in (14, b.find(b'PK\\x01\\x02') + 16): b[at:at + 4] = (0xDEADBEEF).to_bytes(4, 'little')\n"
        "open('bad.zip', 'wb').write(b)");
    // Shows with another program that the patch, and not the archive as made, is what gets
    // refused.
    RunCommand("unzip -tq in.zip && ! unzip -tq bad.zip");
    ASSERT_OK(zip->OpenArchive(Scratch("bad.zip")));
    ASSERT_OK(reader->OpenFile(u"x"_bstr));
    Receive(zip, 1, S_FALSE);
    EXPECT_RESULT(reader->CloseFile(), E_FAIL);
    EXPECT_RESULT(zip->ExtractFile(u"x"_bstr, Scratch("out")), E_FAIL);
    EXPECT_RESULT(zip->ExtractAll(Scratch("out")), E_FAIL);
    ASSERT_OK(zip->OpenArchive(Scratch("in.zip")));
    EXPECT_OK(zip->ExtractAll(Scratch("good")));
    EXPECT_EQ(Content("good/x"), "");
}

TEST_F(Zip, GroupingJoinsAndHidesParts) {
    OpenWith(
        "[('log', 'a'), ('log.1', ''), ('log.2', 'c'), ('log.txt.1', ''), ('2020', ''), ('v1.2/readme', ''), "
        "('n.2147483648', 'n')]");
    // Takes effect on the archive that is already open.
    ASSERT_OK(config->put_UseGrouping(VARIANT_TRUE));
    // `log.1` and `log.2` vanish into `log`. `log.txt.1` has no `log.txt` to join, the dot of
    // `v1.2/readme` is in a folder name, and 2147483648 is one more than a signed 32-bit number
    // holds.
    EXPECT_EQ(Names(), "log log.txt.1 2020 v1.2/readme n.2147483648 ");
    // Made of "a", nothing and "c": the empty part in the middle does not end the stream, and
    // S_FALSE comes only after the last part.
    EXPECT_EQ(Entry(u"log"_bstr), "ac");
    Receive(zip, 1, S_FALSE);
    EXPECT_EQ(Entry(u"n.2147483648"_bstr), "n");

    // A name with a dot has parts named with ".1" added each time, and they stay listed: no number follows its dot.
    OpenWith("[('data.bin', 'x'), ('data.bin.1', 'y'), ('data.bin.1.1', 'z'), ('data.bin.2', 'w')]");
    EXPECT_EQ(Names(), "data.bin data.bin.1 data.bin.1.1 data.bin.2 ");
    // Joined from `data.bin`, `data.bin.1` and `data.bin.1.1`; the "w" of `data.bin.2` belongs to
    // an entry of its own.
    EXPECT_EQ(Entry(u"data.bin"_bstr), "xyz");
}

TEST_F(Zip, GroupingSplitsAfterTheLastByteOfAPart) {
    ASSERT_OK(config->put_UseGrouping(VARIANT_TRUE));
    ASSERT_OK(config->put_CompressionMethod(0));
    ASSERT_OK(zip->CreateArchive(Scratch("a.zip")));
    ASSERT_OK(writer->OpenFile(u"data.bin"_bstr));
    const std::string block(1'000'000, 'x');
    // 1024 blocks of 1'000'000 bytes make the 1'024'000'000 that the first part holds, so the
    // three bytes sent next begin `data.bin.1`.
    for (int i = 0; i < 1024; ++i) ASSERT_OK(Send(zip, block));
    ASSERT_OK(Send(zip, "end"));
    ASSERT_OK(zip->CloseArchive());
    EXPECT_EQ(Python("print([(i.filename, i.file_size) for i in zipfile.ZipFile('a.zip').infolist()])"),
              "[('data.bin', 1024000000), ('data.bin.1', 3)]\n");
}

TEST_F(Zip, SeeksInStoredAndDeflatedEntries) {
    const std::string bytes = Noise(100'000);
    for (const LONG method : {0, 8}) {
        ASSERT_OK(config->put_CompressionMethod(method));
        ASSERT_OK(zip->CreateArchive(Scratch("a.zip")));
        AddEntry(u"a"_bstr, bytes);
        ASSERT_OK(zip->OpenArchive(Scratch("a.zip")));
        ASSERT_OK(reader->OpenFile(u"a"_bstr));
        EXPECT_EQ(Get(stream, &IStream::Seek, -5, STREAM_SEEK_END), 99'995U);
        // Only five bytes are left, so the read is short and ends at 100'000, from where the next
        // seek goes back to 50'000.
        EXPECT_EQ(Receive(zip, 10), bytes.substr(99'995));
        EXPECT_EQ(Get(stream, &IStream::Seek, -50'000, STREAM_SEEK_CUR), 50'000U);
        // A seek beyond the end fails and leaves the position alone: the next read still starts at
        // 50'000.
        EXPECT_RESULT(stream->Seek(1, STREAM_SEEK_END, nullptr), E_FAIL);
        EXPECT_EQ(Receive(zip, 60'000), bytes.substr(50'000));
        // Reading out of order must not be taken for a wrong checksum at the close.
        EXPECT_OK(reader->CloseFile());
    }
}

TEST_F(Zip, CopiesAnEntryAbove4GiBRaw) {
    // 4'311'744'512 bytes, one block of 16 MiB more than 32 bits can count.
    constexpr ULONGLONG kSize = 257ULL << 24;
    // Blocks that end in a full flush can be repeated, which spares compressing all of it.
    Python(
        "c = zlib.compressobj(9, 8, -15)\nopen('raw', 'wb').write((c.compress(bytes(1 << 24)) + "
        "c.flush(zlib.Z_FULL_FLUSH)) * 257 + c.flush())");
    ASSERT_OK(zip->CreateArchive(Scratch("a.zip")));
    ASSERT_OK(zip->OpenNewFileRaw(u"big"_bstr));
    ASSERT_OK(Send(zip, Content("raw")));
    // The object sees compressed bytes only, so the caller states the size and checksum. This
    // checksum is made up, and Python reads just two bytes below so that it never reaches the end,
    // where it would compare it.
    ASSERT_OK(zip->CloseFileRaw(kSize, 0x12345678));
    ASSERT_OK(zip->OpenArchive(Scratch("a.zip")));
    EXPECT_EQ(Python("z = zipfile.ZipFile('a.zip')\nprint(z.getinfo('big').file_size, z.open('big').read(2))"),
              std::to_string(kSize) + " b'\\x00\\x00'\n");

    ULONGLONG size = 0;
    ULONGLONG crc = 0;
    ASSERT_OK(zip->OpenFileRaw(u"big"_bstr, &size, &crc));
    EXPECT_EQ(size, kSize);
    EXPECT_EQ(crc, 0x12345678U);
    EXPECT_EQ(Receive(zip, 8'000'000), Content("raw"));
}

TEST_F(Zip, HoldsNoEntriesOr70000) {
    ASSERT_OK(config->put_CompressionMethod(0));
    // 70'000 is more than the 65'535 entries that the 16-bit count of a plain ZIP file can hold,
    // so the archive needs the ZIP64 records.
    for (const int count : {0, 70'000}) {
        ASSERT_OK(zip->CreateArchive(Scratch("a.zip")));
        for (int i = 0; i < count; ++i) AddEntry(PathText(std::to_string(i)), "x");
        ASSERT_OK(zip->OpenArchive(Scratch("a.zip")));
        EXPECT_EQ(std::ranges::count(Names(), ' '), count);
    }
    RunCommand("unzip -tq a.zip");
}

TEST_F(Zip, RefusesCallsInTheWrongState) {
    Put("f", "not an archive");
    EXPECT_RESULT(zip->OpenArchive(Scratch("f")), E_INVALIDARG);
    // The flag for an open archive goes to a throwaway variable, and `Get` returns the last one:
    // an object without an archive reports the reading state.
    EXPECT_EQ(Get(zip, &IZipArchive2::GetState, std::make_unique<VARIANT_BOOL>().get()), VARIANT_TRUE);
    EXPECT_RESULT(zip->AddFile(Scratch("f")), E_UNEXPECTED);
    // The same call answers E_FAIL in the reading state and E_UNEXPECTED below, while an archive
    // is being written.
    EXPECT_RESULT(reader->GetCurrentFileSize(nullptr), E_FAIL);
    EXPECT_RESULT(zip->CreateArchive(Scratch("no/a.zip")), E_INVALIDARG);

    ASSERT_OK(zip->CreateArchive(Scratch("a.zip")));
    EXPECT_RESULT(writer->CloseFile(), S_FALSE);
    EXPECT_RESULT(Send(zip, "x"), E_UNEXPECTED);
    EXPECT_RESULT(reader->OpenFile(u"a"_bstr), E_UNEXPECTED);
    EXPECT_RESULT(reader->GetCurrentFileSize(nullptr), E_UNEXPECTED);
    EXPECT_RESULT(config->put_CompressionMethod(13), E_INVALIDARG);
    AddEntry(u"a"_bstr, "x");
    EXPECT_RESULT(zip->AddFile(Scratch("f")), E_UNEXPECTED);
    // This method is accepted as a setting and fails only when an entry is opened with it, while
    // 13 is refused at once.
    ASSERT_OK(config->put_CompressionMethod(93));
    EXPECT_RESULT(writer->OpenFile(u"b"_bstr), E_FAIL);
}

TEST_F(Zip, OnlyTheExtendedClassAddsPastAFailure) {
    // The pipe `b` cannot be packed and comes between two good files. Both classes report the
    // failure, but only the extended one goes on to `c`.
    RunCommand("mkdir tree; touch tree/a tree/c; mkfifo tree/b");
    for (const auto& [clsid, names] :
         {std::pair(CLSID_ZipArchive, "tree\\a "), std::pair(CLSID_ZipArchiveExtended, "tree\\a tree\\c ")}) {
        const Archive archive(clsid);
        // The extended class also gives the identifier of the plain one.
        EXPECT_EQ(Get(archive.zip, &IClassID::get_CLSID), CLSID_ZipArchive);
        ASSERT_OK(archive.zip->CreateArchive(Scratch("a.zip")));
        EXPECT_RESULT(archive.writer->AddFolder(Scratch("tree")), E_FAIL);
        ASSERT_OK(archive.zip->OpenArchive(Scratch("a.zip")));
        EXPECT_EQ(archive.Names(), names);
    }
    // With a base path, only the plain class takes a path that is relative to the working folder.
    const BString relative = PathText(std::filesystem::relative(ScratchPath("tree/a")).string());
    for (const auto& [clsid, result] :
         {std::pair(CLSID_ZipArchive, S_OK), std::pair(CLSID_ZipArchiveExtended, E_INVALIDARG)}) {
        const Archive archive(clsid);
        ASSERT_OK(archive.zip->CreateArchive(Scratch("b.zip")));
        ASSERT_OK(archive.writer->put_BasePath(Scratch("tree")));
        EXPECT_RESULT(archive.zip->AddFile(relative), result);
    }
}

TEST_F(Zip, FailedWritesAndAllocationsAreReported) {
    MakeTree();
    // Made outside the job, so that their allocations are not among those refused.
    const BString path = Scratch("a.zip");
    const BString tree = Scratch("tree");
    const BString out = Scratch("out");
    // Each run uses the same object, so CreateArchive must also work after a run that stopped
    // anywhere.
    const auto job = [&] {
        RETURN_IF_FAILED(zip->CreateArchive(path));
        RETURN_IF_FAILED(writer->AddFolder(tree));
        RETURN_IF_FAILED(zip->CloseArchive());
        // Every write was reported as good by now, so an archive that does not open means a lost
        // failure. Only a refused allocation is a valid reason.
        if (const HRESULT result = zip->OpenArchive(path); FAILED(result))
            return result == E_OUTOFMEMORY ? result : kWrongResult;
        RETURN_IF_FAILED(zip->ExtractAll(out));
        return Content("out/tree/sub/noise") == Content("tree/sub/noise") ? S_OK : kWrongResult;
    };
    SweepWrites(job);
    // The file has no write permission, so it is removed first. A small one keeps the runs short,
    // as there is one for each allocation.
    RunCommand("rm -f tree/sub/noise; echo small > tree/sub/noise");
    SweepAllocations(job);
}

}  // namespace
}  // namespace vemo::test
