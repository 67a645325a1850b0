#pragma once

#include <cstdlib>
#include <string_view>

#include "hubkit/stream_io.h"

namespace vemo::fuzz {

/// Defined by each target: any result code is fine; a crash, a leak, a hang or a failed `Expect` is a finding.
void Try(std::string_view input);

inline void Expect(bool holds) {
    if (!holds) std::abort();
}

template <class I>
ComPtr<I> Create(REFCLSID clsid) {
    auto object = CreateInstanceAs<I>(clsid);
    Expect(object != nullptr);
    return object;
}

inline ComPtr<IMemoryBlobStream> StreamOf(std::string_view bytes = {}) {
    ComPtr<IMemoryBlobStream> stream;
    Expect(SUCCEEDED(CreateBlobStream(bytes, stream)));
    return stream;
}

}  // namespace vemo::fuzz

// Each target is one source file, so this is defined once in each program.
extern "C" [[gnu::visibility("default")]] int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vemo::fuzz::Try({reinterpret_cast<const char*>(data), size});
    return 0;
}
