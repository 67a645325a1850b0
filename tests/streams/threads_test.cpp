/*
 * Checks that eight threads can create, fill, reopen and extract archives at the same time, with
 * both archive classes and one common source file.
 */
#include "stream_testing.h"

namespace vemo::test {
namespace {

TEST(ArchiveThreads, EachThreadPacksAndUnpacksItsOwnArchives) {
    const std::string bytes = Noise(20'000);
    Put("source", bytes);
    RunOnThreads(8, [&](int index) {
        const std::string name = std::to_string(index);
        for (const CLSID& clsid : {CLSID_ZipArchive, CLSID_SevenZipArchiveWrapper}) {
            const auto archive = Create<IZipArchive>(clsid);
            ASSERT_OK(archive->CreateArchive(Scratch(name)));
            ASSERT_OK(archive->AddFile(Scratch("source")));
            ASSERT_OK(archive->OpenArchive(Scratch(name)));
            // No step here makes `shared/parent` beforehand, so several threads may come to create
            // it at once.
            ASSERT_OK(archive->ExtractAll(Scratch("shared/parent/" + name)));
            EXPECT_EQ(Content("shared/parent/" + name + "/source"), bytes);
        }
    });
}

}  // namespace
}  // namespace vemo::test
