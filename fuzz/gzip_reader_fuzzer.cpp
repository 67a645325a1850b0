// Reads a gzip file in reads of the sizes that its first byte gives. Whatever it is, reading ends.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzzing.h"
#include "vemo/archives.h"

namespace vemo::fuzz {

void Try(std::string_view input) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("vemo-gzip-fuzzer-" + std::to_string(::getpid()) + ".gz");
    std::ofstream(file, std::ios::binary) << input;

    const auto stream = Create<ICompressedFileStream>(CLSID_CompressedFileStream);
    if (SUCCEEDED(stream->OpenRead(BString(file.u16string())))) {
        const ULONG size = input.empty() ? 1 : 1 + static_cast<BYTE>(input[0]) * 977;
        std::string bytes(size, '\0');
        ULONG count = 0;
        for (HRESULT result = S_OK; result == S_OK;) {
            result = Query<IStream>(stream)->Read(bytes.data(), size, &count);
            Expect(count <= size && (result == S_OK) == (count > 0));
        }
        stream->Close();
    }
    fs::remove(file);
}

}  // namespace vemo::fuzz
