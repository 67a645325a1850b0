/*
 * Reads entries through libzip by index, with names turned into UTF-16 and a search index over
 * their folded forms. After Open, an entry is opened by its index, then read or sought in, and
 * closed; the reader tracks position and length itself. Reading stops at the stated length, and
 * Verify then takes one step further to make libzip compare the checksum. Seeking backwards opens
 * the entry anew, and where libzip cannot jump, data is read and dropped up to the target.
 */
#include "streams/archives/zip/zip_reader.h"

#include <zip.h>

#include <unordered_set>

#include "streams/archives/archive_files.h"
#include "streams/archives/zip/entry_names.h"

namespace vemo {
namespace {

constexpr std::size_t kSkipBlockSize = 16 * 1024;

}  // namespace

// Discarding suits an archive opened read-only, as there is nothing to write back. On destruction
// m_file goes first, being declared after m_archive.
void ZipReader::Closer::operator()(zip* archive) const noexcept { zip_discard(archive); }
void ZipReader::Closer::operator()(zip_file* file) const noexcept { zip_fclose(file); }

bool ZipReader::Open(StringView path) {
    if (FileExists(path)) m_archive.reset(zip_open(ToUtf8(path).c_str(), ZIP_RDONLY, nullptr));
    return m_archive != nullptr;
}

// Needs an open archive: for a null one libzip answers -1, which the cast would turn into an
// enormous count.
ULONGLONG ZipReader::Count() const noexcept { return static_cast<ULONGLONG>(zip_get_num_entries(m_archive.get(), 0)); }

String ZipReader::NameAt(ULONGLONG index) const {
    const char* name = zip_get_name(m_archive.get(), index, ZIP_FL_ENC_RAW);
    // The strict reading is code page 437.
    if (name && !IsValidUtf8(name)) name = zip_get_name(m_archive.get(), index, ZIP_FL_ENC_STRICT);
    if (!name) throw std::bad_alloc();
    return ToUtf16(name);
}

String ZipReader::KeyOf(StringView name) const {
    // With slashes folded, "docs/a.txt" and "Docs\A.txt" both become "DOCS\A.TXT".
    String key = MakeUpper(name);
    if (m_foldSlashes) std::ranges::replace(key, u'/', u'\\');
    return key;
}

std::vector<ZipReader::Listed> ZipReader::List(bool hideParts) const {
    std::vector<Listed> entries;
    for (ULONGLONG index = 0; index < Count(); ++index) entries.push_back({NameAt(index), index});
    if (hideParts) {
        // Only a name whose number follows its first dot is a part: "log.txt.1" stays listed, as hosts have seen it.
        std::unordered_set<String> parts;
        // Collects the name that would continue each entry. From "data", "data.1" and "data.2"
        // come "data.1", "data.2" and "data.3", so the listing keeps "data" alone. A "data.1"
        // without a "data" stays listed, as nothing leads to it.
        for (const Listed& entry : entries) parts.insert(KeyOf(NextPartName(entry.name)));
        std::erase_if(entries, [&](const Listed& entry) {
            return HasPartNumber(entry.name) && parts.contains(KeyOf(entry.name));
        });
    }
    return entries;
}

std::optional<ULONGLONG> ZipReader::Find(StringView name) {
    if (m_index.empty()) {
        decltype(m_index) complete(Count());
        // The first of two equal names wins, as hosts that look an entry up by name have always found.
        for (ULONGLONG index = 0; index < Count(); ++index) complete.try_emplace(KeyOf(NameAt(index)), index);
        // Moved in only when complete: an exception on the way leaves m_index empty, and the next
        // search builds it again.
        m_index = std::move(complete);
    }
    const auto found = m_index.find(KeyOf(name));
    return name.empty() || found == m_index.end() ? std::nullopt : std::optional(found->second);
}

std::optional<ZipReader::Entry> ZipReader::Describe() const noexcept {
    zip_stat_t status;
    zip_uint32_t attributes = 0;
    if (zip_stat_index(m_archive.get(), m_entry, ZIP_FL_ENC_RAW, &status) != 0 ||
        zip_file_get_external_attributes(m_archive.get(), m_entry, 0, nullptr, &attributes) != 0)
        return std::nullopt;
    // The raw bytes will do, since only a closing slash is looked for. Either that or the
    // attribute marks a directory.
    const std::string_view name = status.name;
    return Entry{.size = status.size,
                 .compressedSize = status.comp_size,
                 .crc = status.crc,
                 .modified = status.mtime,
                 .isDirectory = (attributes & kAttributeDirectory) || name.ends_with('/') || name.ends_with('\\'),
                 .isStored = status.comp_method == ZIP_CM_STORE};
}

bool ZipReader::OpenEntry(ULONGLONG index, bool raw) {
    m_file.reset();
    // Set before Describe, which looks up m_entry.
    m_entry = index;
    m_raw = raw;
    const auto entry = Describe();
    if (!entry) return false;
    m_length = raw ? entry->compressedSize : entry->size;
    // libzip can jump only within bytes it hands out unchanged, not within data it has to
    // decompress.
    m_seekable = raw || entry->isStored;
    return Restart();
}

bool ZipReader::Restart() noexcept {
    m_file.reset(zip_fopen_index(m_archive.get(), m_entry, m_raw ? ZIP_FL_COMPRESSED : 0));
    m_position = 0;
    // The data will be read afresh, so the earlier verdict no longer holds.
    m_verdict.reset();
    return HasEntry();
}

bool ZipReader::CloseEntry() noexcept {
    // Must come before the reset, because the check may still read from the file.
    const bool sound = Verify();
    m_file.reset();
    return sound;
}

std::optional<ULONG> ZipReader::Read(void* buffer, ULONG size) noexcept {
    // Never beyond the stated length: that bounds what an entry can expand to, and leaves the checksum to `Verify`.
    const auto count = static_cast<ULONG>(std::min<ULONGLONG>(size, m_length - m_position));
    // The count is already cut to what remains, so a shorter read means broken data and not the
    // end. At the end itself libzip is not called, and the answer is 0.
    if (count > 0 && zip_fread(m_file.get(), buffer, count) != count) return std::nullopt;
    m_position += count;
    return count;
}

bool ZipReader::Verify() noexcept {
    // An entry left before its end counts as sound. The verdict is kept, since the read below has
    // its effect only once.
    if (m_position < m_length || m_verdict) return m_verdict.value_or(true);
    if (m_length == 0 && !m_raw) {
        // libzip compares the checksum when it meets the end of the data, and an empty entry has none to meet.
        const auto entry = Describe();
        m_verdict = entry && entry->crc == 0;
    } else {
        char beyond = 0;
        // Zero is the one good answer: 1 would mean data beyond the stated length, and -1 an error
        // such as a wrong checksum.
        m_verdict = zip_fread(m_file.get(), &beyond, 1) == 0;
    }
    return *m_verdict;
}

std::optional<ULONGLONG> ZipReader::Seek(LONGLONG move, DWORD origin) noexcept {
    const ULONGLONG base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? m_position : m_length;
    LONGLONG target = 0;
    // An origin beyond the three known ones, which the line above treats like the end, is refused
    // here.
    if (origin > STREAM_SEEK_END || __builtin_add_overflow(base, move, &target)) return std::nullopt;
    const auto position = static_cast<ULONGLONG>(target);
    if (target < 0 || position > m_length) return std::nullopt;

    // In a deflated entry of 100 bytes, going from 95 to 90 opens it again at 0 and has SkipTo
    // decode 90 bytes. A stored one jumps there instead.
    if (position < m_position && !Restart()) return std::nullopt;
    if (m_seekable && position != m_position) {
        if (zip_fseek(m_file.get(), target, SEEK_SET) != 0) return std::nullopt;
        m_position = position;
    }
    return SkipTo(position) ? std::optional(position) : std::nullopt;
}

bool ZipReader::SkipTo(ULONGLONG position) noexcept {
    char skipped[kSkipBlockSize];
    // The target must not lie beyond m_length: Read would then keep answering 0 bytes, which is no
    // failure, and the loop would not end. Seek has checked this.
    while (m_position < position) {
        if (!Read(skipped, static_cast<ULONG>(std::min<ULONGLONG>(sizeof skipped, position - m_position))))
            return false;
    }
    return true;
}

}  // namespace vemo
