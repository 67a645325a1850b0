#pragma once

#include "hubkit/file_system.h"
#include "streams/archives/zip/zip_records.h"
#include "streams/compression/deflater.h"

namespace vemo {

/// Writes a ZIP archive as its bytes arrive. libzip cannot: it asks for all data when the archive is closed.
class ZipWriter {
public:
    /// What only the caller knows of an entry that was written raw.
    struct RawTotals {
        ULONGLONG size;
        ULONG crc;
    };

    explicit ZipWriter(StringView path) : m_output(path) {}

    /// The archive takes the place of any file at the path when it is closed whole.
    bool Create();
    /// Writes the directory.
    bool Close();

    /// The archive being written, and the file that it is to replace.
    bool IsOwnFile(const FileStat& file) const noexcept { return IsOneOf(m_file, file) || IsOneOf(m_replaced, file); }

    /// `source` gives the entry its time and attributes. A raw entry's bytes are compressed already.
    bool OpenEntry(StringView name, LONG method, bool raw, const FileStat* source);
    bool HasEntry() const noexcept { return m_entry.has_value(); }
    bool IsRaw() const noexcept { return m_raw; }
    /// The bytes that the entry has taken.
    ULONGLONG EntrySize() const noexcept { return m_entry->size; }

    bool Write(std::string_view bytes) noexcept;

    /// An entry that cannot be completed is left out of the directory.
    bool CloseEntry(std::optional<RawTotals> totals);

private:
    static bool IsOneOf(const std::optional<FileStat>& a, const FileStat& b) noexcept {
        return a && a->device == b.device && a->inode == b.inode;
    }

    bool IsDeflating() const noexcept { return !m_raw && m_entry->method == kZipDeflated; }

    OutputFile m_output;
    Deflater m_deflater{m_output, Deflater::Framing::None};
    std::optional<FileStat> m_file, m_replaced;
    std::string m_directory;
    ULONGLONG m_count = 0;

    std::optional<ZipRecord> m_entry;
    bool m_raw = false;
    ULONGLONG m_dataOffset = 0;
};

}  // namespace vemo
