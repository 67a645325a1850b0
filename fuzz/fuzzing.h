#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "../tests/support/host_calls.h"
#include "platform/text/text.h"
#include "vemo/platform/variant.h"

namespace vemo::fuzz {

using test::BytesOf;
using test::Create;
using test::StreamOf;

/// Defined by each target: any result code is fine; a crash, a leak, a hang, a failed `Expect` or a failed call of
/// those above is a finding.
void Try(std::string_view input);

inline void Expect(bool holds) {
    if (!holds) std::abort();
}

/// A folder of the target's own for the files that it loads, removed at its end.
struct ScratchFolder {
    ScratchFolder() { Expect(mkdtemp(path.data()) != nullptr); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() { std::filesystem::remove_all(path); }

    std::string path = std::filesystem::temp_directory_path() / "vemo-fuzz-XXXXXX";
};

}  // namespace vemo::fuzz

// Each target is one source file, so this is defined once in each program.
extern "C" [[gnu::visibility("default")]] int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vemo::fuzz::Try({reinterpret_cast<const char*>(data), size});
    return 0;
}
