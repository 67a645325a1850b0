/*
 * Gathers written bytes in a caller's buffer until a write does not fit, then moves everything to
 * a file and sends later writes straight there. Init must come before the first write. While the
 * buffer is in use m_used counts its bytes; once m_spill is set, m_used is 0.
 */
#include "streams/combined_stream.h"

namespace vemo {

HRESULT CombinedStream::Init(BYTE* buffer, ULONG size, BSTR path) noexcept try {
    // A null buffer is accepted with size 0; then the first write that has bytes goes to the file.
    RETURN_IF_NULL(buffer || size == 0);
    m_path = BString::Copy(path);
    m_buffer.emplace(reinterpret_cast<char*>(buffer), size);
    m_used = 0;
    return S_OK;
}
CATCH_RETURN

HRESULT CombinedStream::put_FilePath(BSTR path) noexcept try {
    m_path = BString::Copy(path);
    m_used = 0;
    // Taken out of the member, so the next write starts in the buffer again, even when the flush
    // fails.
    const auto spill = std::move(m_spill);
    return !spill || spill->FlushBuffer() ? S_OK : E_FAIL;
}
CATCH_RETURN

HRESULT CombinedStream::GetPathAndSize(BSTR* path, ULONG* size) noexcept {
    RETURN_IF_NULL(path && size);
    *size = m_used;
    return CopyOut(m_path.view(), path);
}

HRESULT CombinedStream::get_BufferText(BSTR* text) noexcept try {
    RETURN_IF_NULL(text);
    // Also the answer after a spill, when the text is no longer in the buffer.
    if (m_used == 0) return E_UNEXPECTED;
    const std::string_view bytes(m_buffer->data(), m_used);
    return CopyOut(ToUtf16(bytes.substr(0, bytes.find('\0'))), text);
}
CATCH_RETURN

HRESULT CombinedStream::Write(const void* buffer, ULONG size, ULONG* written) noexcept try {
    if (m_spill) return m_spill->Write(buffer, size, written);
    if (written) *written = 0;
    if (!m_buffer) return E_FAIL;
    if (!buffer && size > 0) return STG_E_INVALIDPOINTER;
    // Subtracting cannot overflow, as m_used never exceeds the buffer's size. With 100 bytes and
    // 90 used, a write of 10 fits and one of 11 spills.
    if (size > m_buffer->size() - m_used) return Spill(buffer, size, written);

    std::copy_n(static_cast<const char*>(buffer), size, m_buffer->data() + m_used);
    m_used += size;
    if (written) *written = size;
    return S_OK;
}
CATCH_RETURN

HRESULT CombinedStream::Spill(const void* buffer, ULONG size, ULONG* written) {
    // The file is taken into use only when it has everything, so a failure leaves the buffer as it was.
    ComPtr<FileStream> file = Make<BufferedFileStream>();
    RETURN_IF_FAILED(file->Open(m_path, vemoFileReadWrite));
    // Drops what the file held before, which could otherwise remain behind shorter new contents.
    RETURN_IF_FAILED(file->SetSize(0));
    if (m_used > 0) RETURN_IF_FAILED(file->Write(m_buffer->data(), m_used, nullptr));
    RETURN_IF_FAILED(file->Write(buffer, size, written));
    m_spill = std::move(file);
    m_used = 0;
    return S_OK;
}

}  // namespace vemo
