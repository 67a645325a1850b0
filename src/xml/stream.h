/*
 * Keeps one XML document as UTF-8 bytes in a memory stream and offers it both as load and save
 * calls and as a plain IStream. A load converts its input to UTF-8 and swaps in a fresh stream
 * through Replace. The IStream methods forward to that same stream, so they share one position
 * with Reset and see whatever was loaded last.
 */
#pragma once

#include "module/component.h"
#include "vemo/streams.h"
#include "vemo/xml.h"

namespace vemo {

/// XML text in a memory stream, always as UTF-8.
class XMLStream final : public Component<XMLStream, IXMLStream, IXMLStreamImpl, IStream> {
public:
    static constexpr ClassInfo kClass{CLSID_XMLStream, u"XMLStream"};

    XMLStream();

    HRESULT LoadFromString(BSTR xml) noexcept override { return xml ? LoadText(View(xml)) : E_POINTER; }
    HRESULT LoadFromWideString(const char16_t* xml) noexcept override { return xml ? LoadText(xml) : E_POINTER; }
    HRESULT LoadFromUTF8String(const char* xml) noexcept override;
    HRESULT LoadFromFile(BSTR path) noexcept override;
    HRESULT LoadFromBytes(SAFEARRAY** bytes) noexcept override;
    HRESULT SaveToString(BSTR* xml) noexcept override;
    HRESULT SaveToFile(BSTR path) noexcept override { return m_memory->SaveToFile(path); }
    HRESULT SaveToBytes(SAFEARRAY** bytes) noexcept override;
    // Moves the position only; the content stays.
    HRESULT Reset() noexcept override { return m_memory->Seek(0, STREAM_SEEK_SET, nullptr); }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) noexcept override { return m_memory->Read(buffer, size, read); }
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) noexcept override {
        return m_memory->Write(buffer, size, written);
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept override {
        return m_memory->Seek(move, origin, position);
    }
    HRESULT SetSize(ULARGE_INTEGER size) noexcept override { return m_memory->SetSize(size); }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) noexcept override {
        // A copy onto this object names the memory stream itself as the target, so that it need
        // not write back into itself through this wrapper.
        return m_memory->CopyTo(target == this ? m_memory.get() : target, size, read, written);
    }
    HRESULT Commit(DWORD flags) noexcept override { return m_memory->Commit(flags); }
    HRESULT Revert() noexcept override { return m_memory->Revert(); }
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) noexcept override {
        return m_memory->LockRegion(offset, size, type);
    }
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) noexcept override {
        return m_memory->UnlockRegion(offset, size, type);
    }
    HRESULT Stat(STATSTG* status, DWORD flag) noexcept override { return m_memory->Stat(status, flag); }
    HRESULT Clone(IStream** clone) noexcept override { return m_memory->Clone(clone); }

private:
    HRESULT LoadText(StringView xml) noexcept;
    // Copies whole 16-bit units, so an odd last byte is dropped: 5 bytes give 2 units. Without any
    // unit the content becomes empty and the answer is E_FAIL.
    HRESULT LoadUtf16(std::string_view bytes) noexcept;
    // The new stream is complete before it takes the old one's place, so a failed creation leaves
    // the content as it was.
    HRESULT Replace(std::string_view bytes) noexcept;

    // The constructor throws if it cannot create the first one, which is why the forwarding
    // methods make no check.
    ComPtr<IMemoryBlobStream> m_memory;  ///< Never null.
};

}  // namespace vemo
