/*
 * Lets a host read, extract, create and fill a ZIP archive through one object, which works on a
 * ZipReader or a ZipWriter and on one entry at a time. Opening or creating an archive first
 * abandons the one before; entries are then opened, read or written, and closed. Extraction runs
 * through Read and adding files through Write, so both get the grouping done there: content too
 * long for one entry goes on in further entries, whose names NextPartName derives from the name
 * before.
 */
#include "streams/archives/zip/zip_archive.h"

#include <unordered_set>

#include "platform/system/stack.h"
#include "streams/archives/archive_files.h"
#include "streams/archives/zip/entry_names.h"
#include "streams/archives/zip/enum_bstr.h"

namespace vemo {
namespace {

/// Stored, deflate, bzip2, LZMA, Zstandard, XZ and the mark of AES encryption.
constexpr LONG kMethods[] = {kZipStored, kZipDeflated, 12, 14, 93, 95, 99};
// With grouping on, Write goes on in a new entry rather than let one grow past this many bytes.
constexpr ULONGLONG kPartSize = 1'024'000'000;

}  // namespace

HRESULT ZipArchive::put_CompressionMethod(LONG method) noexcept {
    return std::ranges::count(kMethods, method) ? Store(m_method, method) : E_INVALIDARG;
}

HRESULT ZipArchive::put_BasePath(BSTR folder) noexcept try { return SetBasePath(View(folder)); }
CATCH_RETURN

HRESULT ZipArchive::SetBasePath(StringView folder) {
    if (folder.empty()) return E_INVALIDARG;
    // Once set, the base path stays, also after CloseArchive, so the names of all added files
    // start from the same folder.
    if (!m_basePath.empty()) return E_UNEXPECTED;
    // Taken even when it is no folder: hosts set it once per archive and ignore the answer.
    m_basePath = folder;
    return IsDirectory(folder) ? S_OK : E_INVALIDARG;
}

HRESULT ZipArchive::put_FileFilter(BSTR pattern) noexcept {
    // An empty pattern is refused, so a filter can be replaced but not taken away again.
    return View(pattern).empty() ? E_INVALIDARG : Store(m_filter, View(pattern));
}

HRESULT ZipArchive::OpenArchive(BSTR path) noexcept try {
    if (View(path).empty()) return E_INVALIDARG;
    AbandonArchive();
    // Set before the attempt: after a failed open, GetState still reports reading and PrepareToAdd
    // still refuses to add.
    m_reading = true;
    auto reader = std::make_unique<ZipReader>(m_foldSlashes);
    if (!reader->Open(View(path))) return E_INVALIDARG;  // Hosts take E_INVALIDARG as "no archive there".
    m_reader = std::move(reader);
    return S_OK;
}
CATCH_RETURN

HRESULT ZipArchive::OpenArchiveIndexed(BSTR path, VARIANT_BOOL useIndex) noexcept {
    // Must come first, because the reader takes the setting over when it is constructed. It also
    // holds for later calls of OpenArchive.
    m_foldSlashes = useIndex == VARIANT_TRUE;
    return OpenArchive(path);
}

HRESULT ZipArchive::CreateArchive(BSTR path) noexcept try {
    if (View(path).empty()) return E_INVALIDARG;
    AbandonArchive();
    m_reading = false;
    auto writer = std::make_unique<ZipWriter>(View(path));
    if (!writer->Create()) return E_INVALIDARG;  // As for opening: hosts test for E_INVALIDARG.
    m_writer = std::move(writer);
    return S_OK;
}
CATCH_RETURN

HRESULT ZipArchive::CloseArchive() noexcept try {
    // When the entry fails its check, the call ends here and the archive stays open.
    RETURN_IF_FAILED(CloseFile());
    m_reader.reset();
    // Moved out first, so that the object has no writer afterwards, whether or not Close succeeds.
    const auto writer = std::move(m_writer);
    return !writer || writer->Close() ? S_OK : E_FAIL;
}
CATCH_RETURN

void ZipArchive::AbandonArchive() noexcept {
    // Called for its effect alone. A reader drops its entry even when the check fails, so the
    // CloseFile inside CloseArchive then finds none, answers S_FALSE and lets the closing go on.
    CloseFile();
    CloseArchive();
}

HRESULT ZipArchive::GetState(VARIANT_BOOL* open, VARIANT_BOOL* reading) noexcept {
    RETURN_IF_NULL(open && reading);
    *open = ToVariantBool(m_reader || m_writer);
    *reading = ToVariantBool(m_reading);
    return S_OK;
}

HRESULT ZipArchive::CloseEntry(std::optional<ZipWriter::RawTotals> totals) noexcept try {
    // The totals count only for an entry being written; a reader has its own from the archive.
    if (IsReadingEntry()) return m_reader->CloseEntry() ? S_OK : E_FAIL;
    if (IsWritingEntry()) return m_writer->CloseEntry(totals) ? S_OK : E_FAIL;
    return S_FALSE;
}
CATCH_RETURN

char* ZipArchive::Block() {
    // Allocated on first use and then kept, for extracting and adding alike. This can throw.
    if (!m_block) m_block = std::make_unique_for_overwrite<char[]>(kBlockSize);
    return m_block.get();
}

// Reading

HRESULT ZipArchive::GetFileNames(IEnumBSTR** names) noexcept try {
    RETURN_IF_NULL(names);
    *names = nullptr;
    if (!m_reader) return E_UNEXPECTED;
    std::vector<String> texts;
    for (ZipReader::Listed& entry : m_reader->List(m_grouping)) texts.push_back(std::move(entry.name));
    return Make<EnumBSTR>(std::move(texts)).CopyTo(names);
}
CATCH_RETURN

HRESULT ZipArchive::OpenEntry(StringView name, bool raw) noexcept try {
    if (name.empty()) return E_INVALIDARG;
    if (!m_reader) return E_UNEXPECTED;
    const auto index = m_reader->Find(name);
    return index ? OpenEntryAt(*index, name, raw) : E_FAIL;
}
CATCH_RETURN

HRESULT ZipArchive::OpenEntryAt(ULONGLONG index, StringView name, bool raw) {
    // Kept because OpenNextPart derives the next part's name from it, and ExtractCurrentEntry the
    // target path.
    m_entryName = name;
    return m_reader->OpenEntry(index, raw) ? S_OK : E_FAIL;
}

HRESULT ZipArchive::OpenFileRaw(BSTR name, ULONGLONG* size, ULONGLONG* crc) noexcept {
    if (!size || !crc) return E_INVALIDARG;
    RETURN_IF_FAILED(OpenEntry(View(name), kRawBytes));
    const auto entry = m_reader->Describe();
    if (!entry) return E_FAIL;
    *size = entry->size;
    *crc = entry->crc;
    return S_OK;
}

HRESULT ZipArchive::GetCurrentFileSize(ULONGLONG* size) noexcept {
    if (m_writer) return E_UNEXPECTED;
    // Describe needs no open entry. Within a chain of parts this is the size of the current part
    // alone.
    const auto entry = m_reader ? m_reader->Describe() : std::nullopt;
    if (!entry) return E_FAIL;
    if (size) *size = entry->size;
    return S_OK;
}

HRESULT ZipArchive::OpenNextPart() {
    // Compressed bytes cannot be joined: raw parts are copied one by one.
    if (!m_grouping || m_reader->IsRaw()) return S_FALSE;
    const String next = NextPartName(m_entryName);
    // An empty next name ends the chain too, since Find has no match for it.
    if (!m_reader->Find(next)) return S_FALSE;
    // Closing checks the finished part against its size and checksum, so damage there makes Read
    // fail instead of passing for the end of the chain.
    RETURN_IF_FAILED(CloseFile());
    return OpenEntry(next, kContent);
}

HRESULT ZipArchive::Read(void* buffer, ULONG size, ULONG* read) noexcept try {
    if (read) *read = 0;
    if (!buffer) return STG_E_INVALIDPOINTER;
    if (!IsReadingEntry()) return E_UNEXPECTED;

    ULONG total = 0;
    for (HRESULT more = S_OK; more == S_OK;) {
        const auto count = m_reader->Read(static_cast<char*>(buffer) + total, size - total);
        if (!count) return E_FAIL;
        total += *count;
        // The next part is opened only while the buffer has room. With 100 bytes asked for and 60
        // left in "data", the loop takes those 60, opens "data.1" and reads up to 40 more. A
        // buffer filled exactly leaves the current part open.
        more = total < size ? OpenNextPart() : S_FALSE;
        RETURN_IF_FAILED(more);
    }
    if (read) *read = total;
    // S_FALSE means the end: bytes were asked for and none were left. Asking for zero bytes
    // succeeds.
    return total > 0 || size == 0 ? S_OK : S_FALSE;
}
CATCH_RETURN

HRESULT ZipArchive::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept {
    if (!IsReadingEntry()) return E_UNEXPECTED;
    const auto reached = m_reader->Seek(move, origin);
    if (!reached) return E_FAIL;
    if (position) *position = *reached;
    return S_OK;
}

HRESULT ZipArchive::ExtractFile(BSTR name, BSTR folder) noexcept try {
    if (View(folder).empty()) return E_INVALIDARG;
    RETURN_IF_FAILED(OpenEntry(View(name), kContent));
    return ExtractCurrentEntry(View(folder));
}
CATCH_RETURN

HRESULT ZipArchive::ExtractAll(BSTR folder) noexcept try {
    if (View(folder).empty()) return E_INVALIDARG;
    if (!m_reader) return E_UNEXPECTED;
    if (!CreateDirectoryTree(View(folder))) return E_FAIL;

    // Not by searching for each name: names that differ in case are different files here, each with its own bytes.
    std::unordered_set<String> extracted;
    for (const auto& [name, index] : m_reader->List(m_grouping)) {
        String spelling = name;
        std::ranges::replace(spelling, u'/', u'\\');
        // "a/b" and "a\b" would land in the same file, so the first of them is extracted and the
        // other passed over.
        if (!extracted.insert(std::move(spelling)).second) continue;
        RETURN_IF_FAILED(OpenEntryAt(index, name, kContent));
        RETURN_IF_FAILED(ExtractCurrentEntry(View(folder)));
    }
    return S_OK;
}
CATCH_RETURN

HRESULT ZipArchive::ExtractCurrentEntry(StringView folder) {
    // Path and description are taken before the copying, because Read may move on to later parts
    // and then m_entryName and Describe speak of those.
    const auto path = ExtractionPath(folder, m_entryName);
    const auto entry = m_reader->Describe();
    if (!path || !entry) return E_FAIL;
    if (entry->isDirectory) return CreateDirectoryTree(*path) ? S_OK : E_FAIL;

    File file;
    if (!CreateExtractedFile(*path, file)) return E_FAIL;
    RETURN_IF_FAILED(CopyEntryTo(file));
    // The first part's time: the later ones have none.
    if (entry->modified != -1) SetModificationTime(file, {entry->modified, 0});
    return file.Close() ? S_OK : E_FAIL;
}

HRESULT ZipArchive::CopyEntryTo(File& file) {
    char* const block = Block();
    // A short count ends the loop. Content of exactly 512 KiB takes two full reads and a third
    // that yields nothing, whose S_FALSE does not count as a failure.
    for (ULONG count = kBlockSize; count == kBlockSize;) {
        RETURN_IF_FAILED(Read(block, kBlockSize, &count));
        if (!file.WriteAll({block, count})) return E_FAIL;
    }
    // Read has checked the earlier parts by closing them; the last one is still open and is
    // checked here.
    return m_reader->Verify() ? S_OK : E_FAIL;
}

// Writing

HRESULT ZipArchive::StartEntry(StringView name, bool raw, const FileStat* source) noexcept try {
    if (name.empty()) return E_INVALIDARG;
    if (!m_writer) return E_UNEXPECTED;
    RETURN_IF_FAILED(CloseFile());
    m_entryName = name;
    return m_writer->OpenEntry(name, m_method, raw, source) ? S_OK : E_FAIL;
}
CATCH_RETURN

HRESULT ZipArchive::Write(const void* buffer, ULONG size, ULONG* written) noexcept try {
    if (written) *written = 0;
    if (!buffer) return STG_E_INVALIDPOINTER;
    if (!IsWritingEntry()) return E_UNEXPECTED;

    std::string_view bytes(static_cast<const char*>(buffer), size);
    // The sum must exceed the limit, so a part may be filled exactly, and the next one is started
    // only once there are bytes for it. Raw entries are never split.
    while (m_grouping && !m_writer->IsRaw() && m_writer->EntrySize() + bytes.size() > kPartSize) {
        // With 1,023,999,000 bytes in the entry and 5,000 coming, room is 1,000: these complete
        // the part, and the other 4,000 go to the next. The minimum keeps the unsigned subtraction
        // from wrapping round.
        const std::size_t room = kPartSize - std::min(m_writer->EntrySize(), kPartSize);
        const String next = NextPartName(m_entryName);
        if (!m_writer->Write(bytes.substr(0, room)) || next.empty()) return E_FAIL;
        RETURN_IF_FAILED(StartEntry(next, kContent, nullptr));
        bytes.remove_prefix(room);
    }
    if (!m_writer->Write(bytes)) return E_FAIL;
    if (written) *written = size;
    return S_OK;
}
CATCH_RETURN

HRESULT ZipArchive::PrepareToAdd(StringView path) {
    // An entry the host is still writing must be closed first, or adding a file would end it
    // halfway.
    if (m_reading || IsWritingEntry()) return E_UNEXPECTED;
    if (!m_basePath.empty()) return S_OK;
    // Without a base path, the first absolute path supplies one from its folder. A relative path
    // then has nothing to start from and is refused.
    const bool isAbsolute = path.starts_with(u'/') || path.starts_with(u"\\\\") || path.find(u':') != StringView::npos;
    return isAbsolute ? SetBasePath(FolderOf(path)) : E_INVALIDARG;
}

HRESULT ZipArchive::AddSource(StringView path) noexcept try {
    const auto status = GetFileStat(path);
    if (!status || !Accepts(path, *status, kAsFile)) return E_INVALIDARG;
    RETURN_IF_FAILED(PrepareToAdd(path));
    if (!m_writer) return E_UNEXPECTED;

    // Neither a pipe, a device nor the growing archive itself need ever end.
    File file;
    // The source is opened before the entry is started, so a file that cannot be read leaves no
    // empty entry behind.
    if (!status->isRegular || m_writer->IsOwnFile(*status) || !file.Open(path, File::Mode::Read)) return E_FAIL;
    // Fetched before StartEntry because allocating can throw, which would leave the new entry
    // open.
    char* const block = Block();
    RETURN_IF_FAILED(StartEntry(EntryNameOf(path, m_basePath), kContent, &*status));
    const HRESULT copied = CopyToEntry(file, block);
    // Closed even after a failed copy; an entry left open would make PrepareToAdd refuse the next
    // file. The copy's failure is the one reported.
    const HRESULT closed = CloseFile();
    return FAILED(copied) ? copied : closed;
}
CATCH_RETURN

HRESULT ZipArchive::CopyToEntry(File& file, char* block) noexcept {
    for (;;) {
        const auto count = file.Read(block, kBlockSize);
        if (!count) return E_FAIL;
        RETURN_IF_FAILED(Write(block, static_cast<ULONG>(*count), nullptr));
        // A file whose length is a multiple of the block size ends with one empty read and an
        // empty write.
        if (*count < kBlockSize) return S_OK;
    }
}

HRESULT ZipArchive::AddFolder(BSTR folder) noexcept try {
    const auto status = GetFileStat(View(folder));
    if (!status || !Accepts(View(folder), *status, kAsFolder)) return E_INVALIDARG;
    RETURN_IF_FAILED(PrepareToAdd(View(folder)));
    if (!m_writer) return E_UNEXPECTED;
    // A path that exists but is no folder adds nothing and still succeeds, if Accepts lets it
    // through.
    return status->isDirectory ? AddItemsOf(View(folder)) : S_OK;
}
CATCH_RETURN

HRESULT ZipArchive::AddItemsOf(StringView folder) {
    // Each level of folders is one more recursion, so a tree too deep for the stack fails here
    // instead of overflowing it.
    const auto items = HasStackRoom() ? ListFolder(folder) : std::nullopt;
    if (!items) return E_FAIL;
    HRESULT firstFailure = S_OK;
    for (const FolderItem& item : *items) {
        // The filter names what to leave out: hosts pass "*.tmp" and the like.
        if (item.isDirectory ? item.isLink : !m_filter.empty() && MatchesWildcard(item.path, m_filter)) continue;
        // The archive may lie in the very folder being added. Here it is passed over, whereas
        // AddSource would fail on it.
        if (const auto status = GetFileStat(item.path); status && m_writer->IsOwnFile(*status)) continue;
        const HRESULT result = item.isDirectory ? AddItemsOf(item.path) : AddSource(item.path);
        // Keeps the first failure when later items succeed or fail otherwise; until there is one,
        // it takes each item's result.
        if (SUCCEEDED(firstFailure)) firstFailure = result;
        if (FAILED(firstFailure) && !AddsPastFailures()) break;
    }
    return firstFailure;
}

}  // namespace vemo
