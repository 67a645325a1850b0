#pragma once

#include <array>

#include "module/component.h"
#include "platform/system/file.h"
#include "vemo/streams.h"

namespace vemo {

/// A stream over one file. Its buffer holds either bytes not yet written or bytes read ahead, never both.
class FileStream : public Component<FileStream, IBlobStream, IFile, IDocumentVersion> {
public:
    static constexpr ClassInfo kClass{CLSID_FileStream, u"FileStream"};

    FileStream() noexcept : FileStream(kBufferSize) {}

    HRESULT Read(void* buffer, ULONG size, ULONG* read) noexcept override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) noexcept override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept override;
    HRESULT SetSize(ULARGE_INTEGER size) noexcept override {
        return Settle() && m_file.SetLength(size) ? S_OK : E_FAIL;
    }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) noexcept override;
    HRESULT Commit(DWORD) noexcept override { return FlushBuffer() && m_file.Flush() ? S_OK : E_FAIL; }
    HRESULT Revert() noexcept override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* status, DWORD flag) noexcept override;
    HRESULT Clone(IStream**) noexcept override { return E_NOTIMPL; }

    HRESULT get_Size(ULONG* size) noexcept override;
    HRESULT put_Size(ULONG size) noexcept override { return SetSize(size); }
    HRESULT SaveToFile(BSTR path) noexcept override;
    // Only reads: hosts load documents that they may not write, and copy them elsewhere to change them.
    HRESULT LoadFromFile(BSTR path) noexcept override { return Open(path, vemoFileReadOnly); }

    HRESULT Open(BSTR path, vemoFileMode mode) noexcept override;

    HRESULT put_DocumentVersion(vemoTalvikVersion version) noexcept override;
    HRESULT get_DocumentVersion(vemoTalvikVersion* version) noexcept override { return CopyOut(m_version, version); }

    /// Writes the pending bytes. False when they are lost, and without a file.
    bool FlushBuffer() noexcept;

protected:
    explicit FileStream(ULONG capacity) noexcept : m_capacity(capacity) {}
    ~FileStream() override { FlushBuffer(); }

private:
    static constexpr ULONG kBufferSize = 4096;

    /// Empties the buffer, so that the file's position is the stream's.
    bool Settle() noexcept { return FlushBuffer() && DropReadAhead(); }
    bool DropReadAhead() noexcept;
    std::size_t TakeReadAhead(char* target, std::size_t size) noexcept;

    File m_file;
    String m_path;
    bool m_writable = false;
    bool m_seekable = false;
    vemoTalvikVersion m_version = vemoTalvikVersionCurrent;
    const ULONG m_capacity;
    ULONG m_pending = 0;
    std::string_view m_readAhead;
    std::array<char, kBufferSize> m_buffer;
};

class BufferedFileStream final : public Component<BufferedFileStream, FileStream> {
public:
    static constexpr ClassInfo kClass{CLSID_BufferedFileStream, u"BufferedFileStream"};
};

class UnbufferedFileStream final : public Component<UnbufferedFileStream, FileStream> {
public:
    static constexpr ClassInfo kClass{CLSID_UnbufferedFileStream, u"UnbufferedFileStream"};

    UnbufferedFileStream() noexcept : Component(ULONG{0}) {}
};

}  // namespace vemo
