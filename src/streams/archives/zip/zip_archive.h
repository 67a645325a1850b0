#pragma once

#include "module/component.h"
#include "streams/archives/zip/zip_reader.h"
#include "streams/archives/zip/zip_writer.h"
#include "streams/sequential_stream.h"
#include "vemo/archives.h"

namespace vemo {

/// `OpenFile` has one signature in the two interfaces, and two meanings.
struct ArchiveWriteFace : IArchiveWrite {
    HRESULT OpenFile(BSTR name) noexcept final { return OpenNewFile(name); }
    virtual HRESULT OpenNewFile(BSTR name) noexcept = 0;
};

struct ArchiveReadFace : IArchiveRead2 {
    HRESULT OpenFile(BSTR name) noexcept final { return OpenStoredFile(name); }
    virtual HRESULT OpenStoredFile(BSTR name) noexcept = 0;
};

/// One ZIP archive, open for reading or for writing.
class ZipArchive
    : public Component<ZipArchive, SequentialStream, IArchiveConfig, ArchiveWriteFace, ArchiveReadFace, IZipArchive2> {
public:
    static constexpr ClassInfo kClass{CLSID_ZipArchive, u"ZipArchive"};

    HRESULT put_UseGrouping(VARIANT_BOOL group) noexcept override { return Store(m_grouping, group != 0); }
    HRESULT put_CompressionMethod(LONG method) noexcept override;
    HRESULT get_CompressionMethod(LONG* method) noexcept override { return CopyOut(m_method, method); }
    HRESULT put_BasePath(BSTR folder) noexcept override;
    HRESULT put_FileFilter(BSTR pattern) noexcept override;

    HRESULT OpenArchive(BSTR path) noexcept override;
    HRESULT OpenArchiveIndexed(BSTR path, VARIANT_BOOL useIndex) noexcept override;
    HRESULT CreateArchive(BSTR path) noexcept override;
    HRESULT CloseArchive() noexcept override;
    HRESULT GetState(VARIANT_BOOL* open, VARIANT_BOOL* reading) noexcept override;
    HRESULT CloseFile() noexcept override { return CloseEntry(std::nullopt); }
    HRESULT CloseFileRaw(ULONGLONG size, ULONGLONG crc) noexcept override {
        return CloseEntry({{size, static_cast<ULONG>(crc)}});
    }

    HRESULT GetFileNames(IEnumBSTR** names) noexcept override;
    HRESULT OpenStoredFile(BSTR name) noexcept override { return OpenEntry(View(name), kContent); }
    HRESULT OpenFileRaw(BSTR name, ULONGLONG* size, ULONGLONG* crc) noexcept override;
    HRESULT GetCurrentFileSize(ULONGLONG* size) noexcept override;
    HRESULT Read(void* buffer, ULONG size, ULONG* read) noexcept override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept override;
    HRESULT ExtractFile(BSTR name, BSTR folder) noexcept override;
    HRESULT ExtractAll(BSTR folder) noexcept override;

    HRESULT OpenNewFile(BSTR name) noexcept override { return StartEntry(View(name), kContent, nullptr); }
    HRESULT OpenNewFileRaw(BSTR name) noexcept override { return StartEntry(View(name), kRawBytes, nullptr); }
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) noexcept override;
    HRESULT AddFile(BSTR path) noexcept override { return AddSource(View(path)); }
    HRESULT AddFolder(BSTR folder) noexcept override;

protected:
    ~ZipArchive() override { AbandonArchive(); }

    /// Whether a path is taken as the argument of `AddFile`, or of `AddFolder`.
    virtual bool Accepts(StringView, const FileStat& status, bool asFolder) const noexcept {
        return asFolder || !status.isDirectory;
    }
    /// Whether `AddFolder` goes on after an item has failed.
    virtual bool AddsPastFailures() const noexcept { return false; }

private:
    static constexpr ULONG kBlockSize = 256 * 1024;

    bool IsReadingEntry() const noexcept { return m_reader && m_reader->HasEntry(); }
    bool IsWritingEntry() const noexcept { return m_writer && m_writer->HasEntry(); }
    /// Closes the archive, whatever fails on the way.
    void AbandonArchive() noexcept;
    HRESULT CloseEntry(std::optional<ZipWriter::RawTotals> totals) noexcept;
    char* Block();

    /// For `raw`: the entry's bytes as stored, or its content through the codec.
    static constexpr bool kRawBytes = true;
    static constexpr bool kContent = false;
    /// For `asFolder` of `Accepts`.
    static constexpr bool kAsFolder = true;
    static constexpr bool kAsFile = false;

    HRESULT OpenEntry(StringView name, bool raw) noexcept;
    HRESULT OpenEntryAt(ULONGLONG index, StringView name, bool raw);
    /// S_FALSE when the current entry is the last of its chain.
    HRESULT OpenNextPart();
    HRESULT ExtractCurrentEntry(StringView folder);
    HRESULT CopyEntryTo(File& file);

    HRESULT SetBasePath(StringView folder);
    HRESULT PrepareToAdd(StringView path);
    HRESULT StartEntry(StringView name, bool raw, const FileStat* source) noexcept;
    HRESULT AddSource(StringView path) noexcept;
    HRESULT CopyToEntry(File& file, char* block) noexcept;
    HRESULT AddItemsOf(StringView folder);

    std::unique_ptr<ZipReader> m_reader;
    std::unique_ptr<ZipWriter> m_writer;
    bool m_reading = false;  ///< Of the last archive asked for, open or not: hosts ask after closing what it was.
    String m_entryName;      ///< As the caller spelled it.
    std::unique_ptr<char[]> m_block;

    LONG m_method = kZipDeflated;
    bool m_grouping = false;
    bool m_foldSlashes = true;
    String m_basePath;
    String m_filter;
};

/// The class for paths beyond the ordinary length, which here need no form of their own. Its other habits remain.
class ZipArchiveExtended final : public Component<ZipArchiveExtended, ZipArchive> {
public:
    static constexpr ClassInfo kClass{CLSID_ZipArchiveExtended, u"ZipArchiveExtended"};

    // Hosts know it as a `ZipArchive` once it is made.
    // NOLINTBEGIN(bugprone-parent-virtual-call): the override in between is the one to pass over
    HRESULT GetClassID(CLSID* clsid) noexcept override { return ZipArchive::GetClassID(clsid); }
    const char16_t* GetClassName() const noexcept override { return ZipArchive::GetClassName(); }
    // NOLINTEND(bugprone-parent-virtual-call)

private:
    // Full paths only, also under a base path: hosts of this class never meant the working folder.
    bool Accepts(StringView path, const FileStat&, bool) const noexcept override { return path.starts_with(u'/'); }
    bool AddsPastFailures() const noexcept override { return true; }
};

}  // namespace vemo
