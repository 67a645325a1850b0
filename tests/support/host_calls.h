// Calls that a host makes and that must succeed, shared by the tests and the fuzz targets. They use the public headers
// alone, so that no area of the library is linked beside the loaded one. A failure throws: it fails a test, and it
// stops a fuzz target as a finding.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vemo/classes.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/streams.h"

namespace vemo::test {

/// A result code as "0x80004005".
inline std::string CodeText(HRESULT result) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

/// Ends the test, by an exception, unless the call succeeded. For set-up code outside the test's own body.
inline void Require(HRESULT result) {
    if (FAILED(result)) throw std::runtime_error("a call that must succeed answered " + CodeText(result));
}

template <class I>
ComPtr<I> Create(REFCLSID clsid) {
    ComPtr<I> object;
    Require(CreateInstanceAs(object, clsid));
    return object;
}

/// A memory stream at the start of a copy of the bytes.
inline ComPtr<IMemoryBlobStream> StreamOf(std::string_view bytes = {}) {
    auto stream = Create<IMemoryBlobStream>(CLSID_MemoryBlobStream);
    Require(stream->ImportFromMemory(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<ULONG>(bytes.size())));
    return stream;
}

/// Everything a memory stream holds, wherever its position is, until it changes.
inline std::string_view BytesOf(IMemoryBlobStream& stream) {
    BYTE* block = nullptr;
    ULONG size = 0;
    Require(stream.ExportToMemory(&block, &size));
    return {reinterpret_cast<const char*>(block), size};
}

}  // namespace vemo::test
