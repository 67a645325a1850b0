#pragma once

#include "module/component.h"
#include "platform/system/file.h"
#include "streams/memory_block.h"
#include "vemo/streams.h"

namespace vemo {

/// The in-memory stream.
class MemoryBlobStream final : public Component<MemoryBlobStream, IMemoryBlobStream3, IMemoryBlobStreamVariant,
                                                IDocumentVersion, Only<IPersistStream>> {
public:
    // Hosts match error sources with their quotes.
    static constexpr ClassInfo kClass{CLSID_MemoryBlobStream, u"MemoryBlobStream", u"\"vemoSystem.HkUtil\"",
                                      u"\"System.hlp\""};

    HRESULT Read(void* buffer, ULONG size, ULONG* read) noexcept override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) noexcept override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept override;
    HRESULT SetSize(ULARGE_INTEGER size) noexcept override;
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) noexcept override;
    // Hosts written for the old stream take S_FALSE as "nothing to write", as there is no store behind it.
    HRESULT Commit(DWORD) noexcept override { return S_FALSE; }
    HRESULT Revert() noexcept override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* status, DWORD flag) noexcept override;
    HRESULT Clone(IStream**) noexcept override { return E_NOTIMPL; }

    /// As `Read` to the end, but `bytes` views the stream's own, valid until it changes.
    HRESULT ReadInPlace(std::string_view& bytes) noexcept;

    HRESULT get_Size(ULONG* size) noexcept override { return CopyOut(m_block.Size(), size); }
    HRESULT put_Size(ULONG size) noexcept override { return SetSize(size); }
    HRESULT SaveToFile(BSTR path) noexcept override;
    HRESULT LoadFromFile(BSTR path) noexcept override;

    HRESULT AttachToMemory(BYTE* block, ULONG size, LONG own) noexcept override;
    HRESULT ImportFromMemory(const BYTE* source, ULONG size) noexcept override;
    HRESULT ExportToMemory(BYTE** block, ULONG* size) noexcept override;
    HRESULT get_Capacity(ULONG* capacity) noexcept override { return CopyOut(m_block.Capacity(), capacity); }
    // Exactly what is asked, as `SetSize` too, unlike a write's powers of two: hosts that reserve for a known size
    // read the capacity back as that size.
    HRESULT Reserve(ULONG capacity) noexcept override {
        return capacity > m_block.Capacity() ? m_block.Reserve(capacity) : S_FALSE;
    }
    HRESULT get_Flags(LONG* flags) noexcept override { return CopyOut(0, flags); }
    HRESULT Refresh() noexcept override { return S_OK; }
    HRESULT DetachMemory() noexcept override;

    HRESULT ExportToVariant(VARIANT* bytes) noexcept override;
    HRESULT ImportFromVariant(VARIANT bytes) noexcept override;

    HRESULT put_DocumentVersion(vemoTalvikVersion version) noexcept override;
    HRESULT get_DocumentVersion(vemoTalvikVersion* version) noexcept override { return CopyOut(m_version, version); }

    HRESULT IsDirty() noexcept override { return S_OK; }
    HRESULT Load(IStream* stream) noexcept override;
    HRESULT Save(IStream* stream, BOOL clearDirty) noexcept override;
    HRESULT GetSizeMax(ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }

private:
    HRESULT ReadContent(IStream& stream) noexcept;
    HRESULT ReportFileError(FileError error, StringView path) const;

    MemoryBlock m_block;
    ULONG m_position = 0;  ///< May lie beyond the size.
    vemoTalvikVersion m_version = vemoTalvikVersionCurrent;
};

/// Reads a stream to its end. The bytes of our memory stream are read where they lie, and those of any other are
/// copied into `copy`; `bytes` views them.
HRESULT ReadRest(IStream& stream, std::string& copy, std::string_view& bytes) noexcept;

}  // namespace vemo
