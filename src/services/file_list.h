#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "hubkit/hash.h"

namespace vemo {

/// One path of a file list. Sub-lists share the entries of their root.
struct FileEntry {
    /// In the order of sorting.
    enum class Kind { Folder, InfoFolder, NoExtension, File };

    /// Asks the file system unless the path is known to be a folder.
    static FileEntry Classify(StringView path, bool knownFolder);
    static constexpr bool kAskTheFileSystem = false;

    /// The type under which a path is looked for: by its extension if it has one, else as the file system has it.
    static String TypeToFind(StringView path);

    String path;
    Kind kind;
    String type;
    bool deleted = false;
};

/// Entries with a cursor.
class FileList {
public:
    using Entries = std::vector<std::shared_ptr<FileEntry>>;

    const Entries& All() const noexcept { return m_entries; }
    FileEntry* Current() const noexcept { return m_visited > 0 ? m_entries[m_visited - 1].get() : nullptr; }

    void Reset() noexcept { m_visited = 0; }
    /// Moves to the next entry that is not deleted; at the end it stays on the last entry and answers null.
    const FileEntry* Next() noexcept;
    /// Moves to the first entry, not deleted, of that type whose bare name is that of `path` in any case.
    bool MoveTo(StringView type, StringView path);

    void Add(std::shared_ptr<FileEntry> entry);
    /// By kind, type and path. The cursor follows its entry.
    void Sort();
    /// The entries count as deleted in the lists that share them.
    void Clear() noexcept;

private:
    /// For each hash of a type and name, a chain through the positions that have it.
    struct NameIndex {
        Hash<std::size_t, std::size_t> first;
        std::vector<std::size_t> next;
    };

    NameIndex MakeNameIndex() const;

    Entries m_entries;
    std::size_t m_visited = 0;  ///< One more than the position of the current entry.
    std::optional<NameIndex> m_names;
};

}  // namespace vemo
