#pragma once

#include "streams/archives/seven_zip/library.h"

namespace vemo::vemoSevenZip {

/// Extracts from a 7z or ZIP archive. Every failure is E_FAIL, also that of a single item.
class C7ZipReader {
public:
    explicit C7ZipReader(const Library& library) noexcept : m_library(library) {}

    HRESULT Open(StringView path);

    /// The first item of that path, blind to case and to the kind of slash.
    HRESULT ExtractItem(StringView path, StringView folder);

    /// Writes nothing when any item would land outside the folder.
    HRESULT ExtractAll(StringView folder);

private:
    HRESULT Extract(const ULONG* indices, ULONG count, StringView folder);

    const Library& m_library;
    ComPtr<IInArchive> m_archive;
    ULONG m_count = 0;
};

}  // namespace vemo::vemoSevenZip
