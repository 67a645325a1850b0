/*
 * Reads or writes a gzip file through one of two helpers, GzipReader or Writer. At most one of
 * them is set: both open methods close first, and store the new helper only once its file is open,
 * so a failed open leaves the stream closed.
 */
#include "streams/compression/compressed_file_stream.h"

#include "hubkit/file_system.h"

namespace vemo {

HRESULT CompressedFileStream::Read(void* buffer, ULONG size, ULONG* read) noexcept {
    if (read) *read = 0;
    if (!m_reader && !m_writer) return E_FAIL;
    if (!buffer) return STG_E_INVALIDPOINTER;
    // A closed stream gives E_FAIL, while one that is open in the other direction gives
    // E_UNEXPECTED.
    if (!m_reader) return E_UNEXPECTED;

    // A short count is still S_OK. A fault behind it shows at the next read, which gets nothing.
    const auto count = static_cast<ULONG>(m_reader->Read({static_cast<BYTE*>(buffer), size}));
    if (read) *read = count;
    if (count > 0) return S_OK;
    // A file that was cut short must not look like one that has ended.
    return m_reader->GetFault() == GzipReader::Fault::None ? S_FALSE : E_FAIL;
}

HRESULT CompressedFileStream::Write(const void* buffer, ULONG size, ULONG* written) noexcept {
    if (written) *written = 0;
    if (!m_reader && !m_writer) return E_FAIL;
    if (!buffer) return STG_E_INVALIDPOINTER;
    if (!m_writer) return E_UNEXPECTED;

    if (!m_writer->deflater.Write({static_cast<const char*>(buffer), size})) return E_FAIL;
    if (written) *written = size;
    return S_OK;
}

HRESULT CompressedFileStream::OpenWrite(BSTR path) noexcept try {
    if (!path) return E_INVALIDARG;
    Close();
    auto writer = std::make_unique<Writer>(View(path));
    if (!writer->file.Create()) return E_FAIL;
    m_writer = std::move(writer);
    return S_OK;
}
CATCH_RETURN

HRESULT CompressedFileStream::OpenRead(BSTR path) noexcept try {
    if (!path) return E_INVALIDARG;
    Close();
    auto reader = std::make_unique<GzipReader>();
    if (!FileExists(View(path)) || !reader->Open(View(path))) return E_FAIL;
    m_reader = std::move(reader);
    return S_OK;
}
CATCH_RETURN

HRESULT CompressedFileStream::Close() noexcept try {
    // Like zlib's reader, this one reports on closing only a file that was found cut short.
    if (const auto reader = std::move(m_reader))
        return reader->GetFault() == GzipReader::Fault::CutShort ? E_FAIL : S_OK;
    const auto writer = std::move(m_writer);
    // Finish writes the end of the compressed data, so it must run before the file is closed. The
    // helper has left its member by now, so a second Close finds nothing and returns S_OK.
    return !writer || (writer->deflater.Finish() && writer->file.Close()) ? S_OK : E_FAIL;
}
CATCH_RETURN

}  // namespace vemo
