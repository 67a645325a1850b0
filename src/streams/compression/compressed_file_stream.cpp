#include "streams/compression/compressed_file_stream.h"

#include <zlib.h>

#include "hubkit/file_system.h"

namespace vemo {
namespace {

constexpr unsigned kReadBufferSize = 128 * 1024;

}  // namespace

void CompressedFileStream::ReaderCloser::operator()(gzFile_s* reader) const noexcept { gzclose(reader); }

HRESULT CompressedFileStream::Read(void* buffer, ULONG size, ULONG* read) noexcept {
    if (read) *read = 0;
    if (!m_reader && !m_writer) return E_FAIL;
    if (!buffer) return STG_E_INVALIDPOINTER;
    if (!m_reader) return E_UNEXPECTED;

    const auto count = static_cast<ULONG>(gzfread(buffer, 1, size, m_reader.get()));
    if (read) *read = count;
    if (count > 0) return S_OK;
    // A file that was cut short must not look like one that has ended.
    int error = Z_OK;
    gzerror(m_reader.get(), &error);
    return error == Z_OK ? S_FALSE : E_FAIL;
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
    if (FileExists(View(path))) m_reader.reset(gzopen(ToUtf8(View(path)).c_str(), "rbe"));
    if (!m_reader) return E_FAIL;
    gzbuffer(m_reader.get(), kReadBufferSize);
    return S_OK;
}
CATCH_RETURN

HRESULT CompressedFileStream::Close() noexcept try {
    if (m_reader) return gzclose(m_reader.release()) == Z_OK ? S_OK : E_FAIL;
    const auto writer = std::move(m_writer);
    return !writer || (writer->deflater.Finish() && writer->file.Close()) ? S_OK : E_FAIL;
}
CATCH_RETURN

}  // namespace vemo
