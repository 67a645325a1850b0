// Lists, reads and extracts an archive. Nothing may appear beside the folder that it is extracted to.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzzing.h"
#include "vemo/archives.h"

namespace vemo::fuzz {

void Try(std::string_view input) {
    namespace fs = std::filesystem;
    // The process id keeps fuzzers that run side by side out of each other's folders.
    const fs::path folder = fs::temp_directory_path() / ("vemo-zip-fuzzer-" + std::to_string(::getpid()));
    fs::create_directory(folder);
    std::ofstream(folder / "in.zip", std::ios::binary) << input;

    const auto archive = Create<IZipArchive2>(CLSID_ZipArchive);
    const auto stream = Query<IStream>(archive);
    // The parity of the input's size chooses: 100 bytes turn grouping off, 101 turn it on. It is
    // set before the archive is opened and its names are listed.
    Query<IArchiveConfig>(archive)->put_UseGrouping(ToVariantBool(input.size() % 2));
    ComPtr<IEnumBSTR> names;
    if (SUCCEEDED(archive->OpenArchive(BString((folder / "in.zip").u16string()))) &&
        SUCCEEDED(archive->GetFileNames(names.put()))) {
        for (BString name; names->Next(name.put()) == S_OK;) {
            char bytes[64];
            ULONGLONG size = 0;
            ULONGLONG crc = 0;
            archive->ExtractFile(name, BString((folder / "out").u16string()));
            stream->Seek(3, STREAM_SEEK_SET, nullptr);
            stream->Read(bytes, sizeof bytes, nullptr);
            archive->OpenFileRaw(name, &size, &crc);
            stream->Read(bytes, sizeof bytes, nullptr);
        }
    }
    // With `out` gone, only `in.zip` and the folder itself may be left, and `remove_all` counts
    // both: 2. An entry written beside `out` would make it 3.
    fs::remove_all(folder / "out");
    Expect(fs::remove_all(folder) == 2);
}

}  // namespace vemo::fuzz
