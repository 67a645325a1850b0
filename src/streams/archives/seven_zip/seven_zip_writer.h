#pragma once

#include <span>

#include "hubkit/file_system.h"
#include "streams/archives/seven_zip/library.h"

namespace vemo::vemoSevenZip {

struct NewItem {
    String name;
    String path;
    FileStat status;
};

/// Adds to a 7z archive by writing a new one beside it, which takes its place only when it is complete.
class C7ZipWriter {
public:
    explicit C7ZipWriter(const Library& library) noexcept : m_library(library) {}

    /// As if the items were added one after another, each replacing those of its name. An empty file is an empty
    /// archive.
    HRESULT Compress(StringView archivePath, std::span<const NewItem> items) const;

private:
    const Library& m_library;
};

}  // namespace vemo::vemoSevenZip
