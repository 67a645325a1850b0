/*
 * Streams a ZIP archive to disk in one pass over the data. OpenEntry writes a local header whose
 * sizes and CRC are still zero, Write passes the bytes on, and CloseEntry overwrites that header
 * with the final values. The directory gathers in memory, and Close puts it after the last entry.
 * The order is Create, then OpenEntry, Write and CloseEntry for each entry, then Close.
 */
#include "streams/archives/zip/zip_writer.h"

#include <zlib.h>

#include "streams/archives/archive_files.h"

namespace vemo {
namespace {

/// Leaves a margin for data that deflating enlarges, and for a file that is still growing.
constexpr ULONGLONG kSurelySmall = kZip64Threshold / 2;

}  // namespace

bool ZipWriter::Create() {
    m_replaced = GetFileStat(m_output.Target());
    if (!m_output.Create()) return false;
    m_file = GetFileStat(m_output.Written());
    return true;
}

bool ZipWriter::Close() {
    const std::string end = EndOfDirectory(m_count, m_output.Position(), m_directory.size());
    return m_output.Write(m_directory) && m_output.Write(end) && m_output.Close();
}

bool ZipWriter::OpenEntry(StringView name, LONG method, bool raw, const FileStat* source) {
    ZipRecord entry{.name = ToUtf8(name),
                    .method = static_cast<USHORT>(method),
                    .dosTime = source ? ToDosTime(source->modified.tv_sec) : 0,  // Streamed ones: readers expect 0.
                    .attributes = source ? AttributesOf(*source) : 0,
                    .offset = m_output.Position(),
                    .mayBeLarge = !source || source->size > kSurelySmall};
    if ((method != kZipStored && method != kZipDeflated) || entry.name.size() > UINT16_MAX) return false;
    if (!m_output.Write(LocalHeader(entry))) return false;
    m_entry = std::move(entry);
    m_raw = raw;
    m_dataOffset = m_output.Position();
    return true;
}

bool ZipWriter::Write(std::string_view bytes) noexcept {
    // For a raw entry these describe the compressed bytes, so CloseEntry replaces them when its
    // caller gives totals.
    m_entry->size += bytes.size();
    m_entry->crc =
        static_cast<ULONG>(crc32_z(m_entry->crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    return IsDeflating() ? m_deflater.Write(bytes) : m_output.Write(bytes);
}

bool ZipWriter::CloseEntry(std::optional<RawTotals> totals) {
    // Finish must come before the position is read, because it writes the last compressed bytes,
    // and before m_entry is reset, because IsDeflating reads it.
    const bool finished = !IsDeflating() || m_deflater.Finish();
    ZipRecord entry = std::move(*m_entry);
    m_entry.reset();
    entry.compressedSize = m_output.Position() - m_dataOffset;
    if (m_raw && totals) {
        entry.size = totals->size;
        entry.crc = totals->crc;
    }
    // Stored bytes are the data itself, so a raw stored entry can do with the counts from Write.
    const bool hasTotals = !m_raw || totals || entry.method == kZipStored;
    // A header without room for 64-bit sizes cannot grow now, as the data follows it directly.
    if (!finished || !hasTotals || (entry.IsLarge() && !entry.mayBeLarge)) return false;
    if (!m_output.Overwrite(entry.offset, LocalHeader(entry))) return false;
    m_directory += DirectoryHeader(entry);
    ++m_count;
    return true;
}

}  // namespace vemo
