// Every writer of a whole file leaves the old file or all of the new one, and nothing beside them.
#include "stream_testing.h"

namespace vemo::test {
namespace {

const std::string kOld = "old";
const std::string kBytes = Noise(300'000);

struct Writer {
    const char* name;
    std::function<HRESULT(const BString& path)> write;
    std::function<std::string()> read;  ///< What the file at "out/file" holds for a reader of its kind.
};

TEST(WholeFiles, ReplaceTheOldOnlyWhenComplete) {
    Put("source", kBytes);
    const auto copy = Create<IBlobStream>(CLSID_FileStream);
    const auto zip = Create<IZipArchive>(CLSID_ZipArchive);
    const auto gzip = Create<ICompressedFileStream>(CLSID_CompressedFileStream);
    const Writer writers[] = {
        {"copy of a file stream",
         [&](const BString& path) {
             RETURN_IF_FAILED(As<IFile>(copy)->Open(Scratch("source"), vemoFileReadOnly));
             return copy->SaveToFile(path);
         },
         [] { return Content("out/file"); }},
        {"ZIP archive",
         [&](const BString& path) {
             HRESULT result = zip->CreateArchive(path);
             if (SUCCEEDED(result)) result = As<IArchiveWrite>(zip)->OpenFile(u"entry"_bstr);
             if (SUCCEEDED(result)) result = Send(zip, kBytes);
             // A failure to end the entry leaves the archive open, and the second call closes it.
             const HRESULT closed = As<IArchiveWrite>(zip)->CloseArchive();
             if (FAILED(closed)) As<IArchiveWrite>(zip)->CloseArchive();
             return FAILED(result) ? result : closed;
         },
         [] {
             Python("open('entry', 'wb').write(zipfile.ZipFile('out/file').read('entry'))");
             return Content("entry");
         }},
        {"gzip file",
         [&](const BString& path) {
             HRESULT result = gzip->OpenWrite(path);
             if (SUCCEEDED(result)) result = Send(gzip, kBytes);
             const HRESULT closed = gzip->Close();
             return FAILED(result) ? result : closed;
         },
         [] { return RunCommand("gzip -dc out/file"); }},
    };
    for (const auto& [name, write, read] : writers) {
        SCOPED_TRACE(name);
        Put("out/file", kOld);
        const auto job = [&] {
            const HRESULT result = write(Scratch("out/file"));
            if (std::distance(std::filesystem::directory_iterator(ScratchPath("out")), {}) != 1) return kWrongResult;
            if (FAILED(result)) return Content("out/file") == kOld ? result : kWrongResult;
            return read() == kBytes ? S_OK : kWrongResult;
        };
        SweepWrites(job);
        // The checks above would allocate themselves, so they come once all runs are over.
        SweepAllocations([&] { return write(Scratch("out/file")); });
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ScratchPath("out")), {}), 1);
        EXPECT_EQ(read(), kBytes);
    }
}

TEST(WholeFiles, TakeANameAsLongAsTheFileSystemAllows) {
    // 255 bytes in UTF-8: a temporary name that adds to it would be longer than any file system takes.
    const std::string name = "long/" + std::string(253, 'n') + "\xC3\xA9";
    const auto stream = Create<IMemoryBlobStream>(CLSID_MemoryBlobStream);
    ASSERT_OK(Send(stream, "new"));
    Put(name, "old");
    ASSERT_OK(As<IBlobStream>(stream)->SaveToFile(Scratch(name)));
    EXPECT_EQ(Content(name), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ScratchPath("long")), {}), 1);
}

TEST(WholeFiles, ReplaceWhatALinkNamesAndKeepTheLink) {
    const auto stream = Create<IMemoryBlobStream>(CLSID_MemoryBlobStream);
    ASSERT_OK(Send(stream, "new"));
    // The second link names a file that is not there yet, through a link that does.
    RunCommand(
        "mkdir -p links/real && printf old > links/real/old && ln -s real/old links/old && "
        "ln -s made links/real/next && ln -s real/next links/made");
    for (const char* name : {"links/old", "links/made"}) {
        SCOPED_TRACE(name);
        ASSERT_OK(As<IBlobStream>(stream)->SaveToFile(Scratch(name)));
        EXPECT_TRUE(std::filesystem::is_symlink(ScratchPath(name)));
        EXPECT_EQ(Content(name), "new");
    }
    EXPECT_EQ(RunCommand("cd links && ls -A . real"), ".:\nmade\nold\nreal\n\nreal:\nmade\nnext\nold\n");
}

}  // namespace
}  // namespace vemo::test
