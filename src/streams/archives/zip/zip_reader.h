#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/text/text.h"

struct zip;
struct zip_file;

namespace vemo {

/// Reads a ZIP archive through libzip, one entry at a time.
class ZipReader {
public:
    struct Entry {
        ULONGLONG size;
        ULONGLONG compressedSize;
        ULONG crc;
        std::time_t modified;  ///< -1 when it is no valid time.
        bool isDirectory;
        bool isStored;
    };

    struct Listed {
        String name;
        ULONGLONG index;
    };

    /// Names are matched blind to ASCII case and, with `foldSlashes`, to the kind of slash.
    explicit ZipReader(bool foldSlashes) noexcept : m_foldSlashes(foldSlashes) {}

    bool Open(StringView path);

    /// In the order of the archive. With `hideParts`, without the entries that continue another.
    std::vector<Listed> List(bool hideParts) const;

    /// The first entry of that name.
    std::optional<ULONGLONG> Find(StringView name);

    /// Closes the entry before. A raw entry is read as it is stored.
    bool OpenEntry(ULONGLONG index, bool raw);
    /// Answers what `Verify` does.
    bool CloseEntry() noexcept;
    bool HasEntry() const noexcept { return m_file != nullptr; }
    bool IsRaw() const noexcept { return m_raw; }

    /// The entry opened last; before any, the archive's first.
    std::optional<Entry> Describe() const noexcept;

    /// Fewer than `size` bytes only at the end of the entry.
    std::optional<ULONG> Read(void* buffer, ULONG size) noexcept;
    std::optional<ULONGLONG> Seek(LONGLONG move, DWORD origin) noexcept;

    /// False when the entry was read to its end and its data does not match its size or checksum.
    bool Verify() noexcept;

private:
    struct Closer {
        void operator()(zip* archive) const noexcept;
        void operator()(zip_file* file) const noexcept;
    };

    ULONGLONG Count() const noexcept;
    String NameAt(ULONGLONG index) const;
    String KeyOf(StringView name) const;
    bool Restart() noexcept;
    bool SkipTo(ULONGLONG position) noexcept;

    const bool m_foldSlashes;
    std::unique_ptr<zip, Closer> m_archive;
    std::unordered_map<String, ULONGLONG> m_index;  ///< Built by the first search.

    std::unique_ptr<zip_file, Closer> m_file;
    ULONGLONG m_entry = 0;
    bool m_raw = false;
    bool m_seekable = false;
    ULONGLONG m_length = 0;
    ULONGLONG m_position = 0;
    std::optional<bool> m_verdict;
};

}  // namespace vemo
