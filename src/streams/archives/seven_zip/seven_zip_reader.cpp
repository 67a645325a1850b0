/*
 * Opens a 7z or ZIP archive through the module and writes one item or all of them below a folder.
 * Open picks the handler by the file's first two bytes and keeps it with the item count, so it has
 * to succeed before either extraction. Both extractions end in Extract, which hands the module a
 * callback. The module then drives the work: for each item it asks the callback for a stream,
 * writes the data into it and reports a result, on which the file is finished and closed. Failures
 * of single items are gathered in the callback and become one E_FAIL at the end.
 */
#include "streams/archives/seven_zip/seven_zip_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include "streams/archives/archive_files.h"

namespace vemo::vemoSevenZip {
namespace {

constexpr StringView kUnnamedItem = u"[Content]";
// The write bits of owner, group and others: a mode of 0644 becomes 0444.
constexpr unsigned kWritePermissions = 0222;

/// Nothing when the item would land outside the folder.
std::optional<String> TargetOf(const Library& library, IInArchive& archive, ULONG index, StringView folder) {
    // A missing path is accepted and gets the substitute name, but one that cannot be read arrives
    // as VT_ERROR and refuses the item.
    const Value path(library, archive, index, Property::Path);
    if (!path.IsEmptyOr(VT_BSTR)) return std::nullopt;
    const String name = path.Text();
    return ExtractionPath(folder, name.empty() ? kUnnamedItem : name);
}

// Gives `\Data\A.txt` and `data/a.txt` the same key. Just one leading backslash is dropped; a
// leading forward slash stays and counts in the comparison.
String SearchKey(StringView path) {
    String key = FoldCase(path.substr(path.starts_with(u'\\') ? 1 : 0));
    std::ranges::replace(key, u'\\', u'/');
    return key;
}

/// The module opens what is left of a ZIP archive that was cut short, and only here tells that items may be missing.
bool IsDamaged(IInArchive& archive) noexcept {
    // Starts as VT_EMPTY, so an archive that does not report this property counts as undamaged.
    PROPVARIANT flags;
    return archive.GetArchiveProperty(Property::ErrorFlags, &flags) == S_OK && flags.type == VT_UI4 &&
           flags.number != 0;
}

// Masking with ACCESSPERMS also drops the set-id and sticky bits. A failure is ignored and leaves
// the file writable.
void MakeReadOnly(File& file) noexcept {
    if (struct stat status{}; ::fstat(file.Descriptor(), &status) == 0)
        ::fchmod(file.Descriptor(), status.st_mode & ACCESSPERMS & ~kWritePermissions);
}

// Holds the state of one item at a time: GetStream sets it up and SetOperationResult uses it up.
// Only `m_failed` lasts over the whole extraction. The folder's text is not copied, so it must
// outlive the callback.
class CArchiveExtractCallback final : public Implements<IArchiveExtractCallback> {
public:
    CArchiveExtractCallback(const Library& library, IInArchive& archive, StringView folder) noexcept
        : m_library(library), m_archive(archive), m_folder(folder) {}

    HRESULT SetTotal(ULONGLONG) noexcept override { return S_OK; }
    HRESULT SetCompleted(const ULONGLONG*) noexcept override { return S_OK; }
    HRESULT PrepareOperation(LONG) noexcept override { return S_OK; }

    HRESULT GetStream(ULONG index, ISequentialOutStream** stream, LONG mode) noexcept override try {
        *stream = nullptr;
        // Without this, a skipped item or a folder could be given the file of an item before it.
        m_output.reset();
        // A wanted item that the module already knows it cannot decode comes in neither of these modes.
        m_wanted = mode != kSkipMode;
        if (mode == kExtractMode) RETURN_IF_FAILED(CreateTarget(index));
        return m_output.CopyTo(stream);
    }
    CATCH_RETURN

    HRESULT SetOperationResult(LONG result) noexcept override {
        // A bad item does not stop the run, since the method still answers S_OK; HasFailedItems
        // tells Extract afterwards. Results of skipped items are not counted.
        if (m_wanted && result != 0) m_failed = true;
        // Empties the member, so that the file is finished once. Folders and skipped items have no
        // output and end here.
        const auto output = std::move(m_output);
        if (!output) return S_OK;
        // The time is set after the last write, which would otherwise change it again, and before
        // Close, as both steps work on the open file.
        if (m_modified) SetModificationTime(output->file, *m_modified);
        if (m_readOnly) MakeReadOnly(output->file);
        return output->file.Close() ? S_OK : E_FAIL;
    }

    bool HasFailedItems() const noexcept { return m_failed; }

private:
    HRESULT CreateTarget(ULONG index) {
        // ExtractAll has checked the paths already, but ExtractItem has not, so this check is the
        // one that guards a single item.
        const auto path = TargetOf(m_library, m_archive, index, m_folder);
        const Value isFolder(m_library, m_archive, index, Property::IsFolder);
        const Value attributes(m_library, m_archive, index, Property::Attributes);
        const Value modified(m_library, m_archive, index, Property::Modified);
        if (!path || !isFolder.IsEmptyOr(VT_BOOL) || !attributes.IsEmptyOr(VT_UI4) || !modified.IsEmptyOr(VT_FILETIME))
            return E_FAIL;
        // Folders return before the attributes and the time are taken, so neither is applied to
        // them.
        if (isFolder.type == VT_BOOL && isFolder.flag) return CreateDirectoryTree(*path) ? S_OK : E_ABORT;

        // Of the attributes only this one is taken: an archive makes no links and grants no rights.
        m_readOnly = attributes.type == VT_UI4 && (attributes.number & kAttributeReadOnly);
        // Assigned in both cases, so that an item without a time does not inherit that of the item
        // before it.
        m_modified = modified.type == VT_FILETIME ? std::optional(FromFileTime(modified.wide)) : std::nullopt;
        // Unlike `ZipArchive`, this class replaces a read-only file.
        if (FileExists(*path)) ::unlink(ToUtf8(*path).c_str());
        m_output = Make<FileAdapter>();
        return CreateExtractedFile(*path, m_output->file) ? S_OK : E_ABORT;
    }

    const Library& m_library;
    IInArchive& m_archive;
    StringView m_folder;
    bool m_failed = false;

    bool m_wanted = false;  ///< False for an item that is only passed on the way through a solid block.
    ComPtr<FileAdapter> m_output;
    bool m_readOnly = false;
    std::optional<std::timespec> m_modified;
};

}  // namespace

HRESULT C7ZipReader::Open(StringView path) {
    const auto input = Make<FileAdapter>();
    BYTE start[2];
    // A file of fewer than two bytes fails here, so the empty file of a newly created archive
    // cannot be opened for extraction.
    if (!input->file.Open(path, File::Mode::Read) || input->file.Read(start, sizeof start) != sizeof start)
        return E_FAIL;
    const String mark{ToUpper(start[0]), ToUpper(start[1])};
    if (mark != u"PK" && mark != u"7Z") return E_FAIL;
    m_archive = m_library.CreateHandler(mark == u"PK" ? kZipFormat : kSevenZipFormat);
    return m_archive && OpenHandler(*m_archive, *input) && m_archive->GetNumberOfItems(&m_count) == S_OK ? S_OK
                                                                                                         : E_FAIL;
}

HRESULT C7ZipReader::ExtractItem(StringView path, StringView folder) {
    const String wanted = SearchKey(path);
    for (ULONG index = 0; index < m_count; ++index) {
        if (SearchKey(Value(m_library, *m_archive, index, Property::Path).Text()) == wanted)
            return Extract(&index, 1, folder);
    }
    return E_FAIL;
}

HRESULT C7ZipReader::ExtractAll(StringView folder) {
    // Every target is checked before the first file is written, so one bad path refuses the
    // archive while the folder is still untouched.
    for (ULONG index = 0; index < m_count; ++index) {
        if (!TargetOf(m_library, *m_archive, index, folder)) return E_FAIL;
    }
    RETURN_IF_FAILED(Extract(nullptr, kAllItems, folder));
    // Asked last: the items that could be read from a damaged archive are on disk by then,
    // although the answer is E_FAIL.
    return IsDamaged(*m_archive) ? E_FAIL : S_OK;
}

HRESULT C7ZipReader::Extract(const ULONG* indices, ULONG count, StringView folder) {
    const auto callback = Make<CArchiveExtractCallback>(m_library, *m_archive, folder);
    // Both tests are needed, because the callback answers S_OK for an item that could not be
    // decoded and the module may then report success.
    return m_archive->Extract(indices, count, false, callback.get()) == S_OK && !callback->HasFailedItems() ? S_OK
                                                                                                            : E_FAIL;
}

}  // namespace vemo::vemoSevenZip
