/*
 * Reads and writes one file through a single buffer that serves both directions. `Read` first
 * writes out what is pending, and `Write` first gives up what was read ahead by moving the file
 * back; `Seek` does both, so that the file stands where the stream does. Requests at least as
 * large as the buffer's capacity go straight to the file, so a capacity of 0 leaves nothing
 * buffered.
 */
#include "streams/file_stream.h"

#include <memory>

#include "hubkit/file_system.h"
#include "hubkit/stream_io.h"
#include "vemo/platform/memory.h"

namespace vemo {
namespace {

constexpr ULONGLONG kCopyBlockSize = 256 * 1024;

File::Mode FileModeOf(vemoFileMode mode) noexcept {
    switch (mode) {
        case vemoFileReadOnly: return File::Mode::Read;
        case vemoFileReadWrite: return File::Mode::OpenOrCreate;  // Never emptied: hosts patch documents in place.
        default: return File::Mode::ReadWrite;
    }
}

}  // namespace

bool FileStream::FlushBuffer() noexcept {
    // The count is cleared before the write's result is known, so bytes that fail to be written
    // are not tried again.
    return m_file.IsOpen() && (m_pending == 0 || m_file.WriteAll({m_buffer.data(), std::exchange(m_pending, 0)}));
}

bool FileStream::DropReadAhead() noexcept {
    // The file stands behind the bytes read ahead: after 4096 were read and 100 handed out, it
    // moves back 3996.
    const auto unread = static_cast<LONGLONG>(std::exchange(m_readAhead, {}).size());
    return unread == 0 || m_file.Seek(-unread, STREAM_SEEK_CUR);
}

std::size_t FileStream::TakeReadAhead(char* target, std::size_t size) noexcept {
    const std::size_t count = m_readAhead.copy(target, size);
    m_readAhead.remove_prefix(count);
    return count;
}

HRESULT FileStream::Read(void* buffer, ULONG size, ULONG* read) noexcept {
    if (read) *read = 0;
    if (!FlushBuffer()) return E_FAIL;
    if (!buffer) return STG_E_INVALIDPOINTER;

    auto* const target = static_cast<char*>(buffer);
    std::size_t done = TakeReadAhead(target, size);
    if (const std::size_t missing = size - done; missing > 0) {
        // Without seeking, bytes read ahead could not be given back before a write, so such files
        // are read directly.
        const bool direct = missing >= m_capacity || !m_seekable;
        const auto count = direct ? m_file.Read(target + done, missing) : m_file.Read(m_buffer.data(), m_capacity);
        if (!count) return E_FAIL;
        // The old read-ahead is used up here, since bytes were still missing after it.
        if (!direct) m_readAhead = {m_buffer.data(), *count};
        done += direct ? *count : TakeReadAhead(target + done, missing);
    }
    if (read) *read = static_cast<ULONG>(done);
    return done > 0 ? S_OK : S_FALSE;
}

HRESULT FileStream::Write(const void* buffer, ULONG size, ULONG* written) noexcept {
    if (written) *written = 0;
    if (!m_file.IsOpen()) return E_FAIL;
    if (!buffer) return STG_E_INVALIDPOINTER;
    if (size == 0) return S_OK;
    if (!m_writable || !DropReadAhead()) return E_FAIL;

    const bool direct = size >= m_capacity;
    // Keeps the order in the file: with 4000 bytes pending and a capacity of 4096, a write of 200
    // sends the 4000 first.
    if ((direct || m_pending + size > m_capacity) && !FlushBuffer()) return E_FAIL;
    std::size_t done = size;
    if (direct) {
        done = m_file.Write(buffer, size);
    } else {
        std::memcpy(m_buffer.data() + m_pending, buffer, size);
        m_pending += size;
    }
    if (written) *written = static_cast<ULONG>(done);
    return done == size ? S_OK : E_FAIL;
}

HRESULT FileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept {
    const auto reached = Settle() ? m_file.Seek(move, origin) : std::nullopt;
    if (!reached) return E_FAIL;
    if (position) *position = *reached;
    return S_OK;
}

HRESULT FileStream::CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) noexcept
    try {
    if (read) *read = 0;
    if (written) *written = 0;
    if (!FlushBuffer()) return E_FAIL;
    if (!target) return STG_E_INVALIDPOINTER;

    const auto block = std::make_unique_for_overwrite<char[]>(std::min(size, kCopyBlockSize));
    while (size > 0) {
        ULONG count = 0;
        // `Read` answers S_FALSE at the end of the file, so a copy that asks for more than is left
        // fails, with the counts telling how much was copied.
        if (Read(block.get(), static_cast<ULONG>(std::min(size, kCopyBlockSize)), &count) != S_OK) return E_FAIL;
        ULONG done = 0;
        const HRESULT result = HkStreamWrite(*target, block.get(), count, &done);
        if (read) *read += count;
        if (written) *written += done;
        RETURN_IF_FAILED(result);
        size -= count;
    }
    return S_OK;
}
CATCH_RETURN

HRESULT FileStream::Stat(STATSTG* status, DWORD flag) noexcept {
    // Flushed first, so that the length includes pending bytes.
    const auto length = FlushBuffer() ? m_file.GetLength() : std::nullopt;
    if (!length) return E_FAIL;
    if (!status) return STG_E_INVALIDPOINTER;
    *status = {};
    if (flag != STATFLAG_NONAME) {
        status->pwcsName = static_cast<char16_t*>(CoTaskMemAlloc((m_path.size() + 1) * sizeof(char16_t)));
        if (!status->pwcsName) return E_OUTOFMEMORY;
        std::copy_n(m_path.c_str(), m_path.size() + 1, status->pwcsName);
    }
    status->type = STGTY_STREAM;
    status->cbSize = *length;
    return S_OK;
}

HRESULT FileStream::get_Size(ULONG* size) noexcept {
    const auto length = FlushBuffer() ? m_file.GetLength() : std::nullopt;
    if (!length || *length > UINT32_MAX) return E_FAIL;
    return CopyOut(static_cast<ULONG>(*length), size);
}

HRESULT FileStream::SaveToFile(BSTR path) noexcept try {
    // The copy is made from the file at the path, so pending bytes must be there first.
    RETURN_IF_FAILED(Commit(0));
    return IsSameFile(m_path, View(path)) || CopyFile(m_path, View(path)) ? S_OK : E_FAIL;
}
CATCH_RETURN

HRESULT FileStream::Open(BSTR path, vemoFileMode mode) noexcept try {
    // The old file is closed even if its last bytes could not be written, but the new one is then
    // not opened.
    const bool flushed = !m_file.IsOpen() || FlushBuffer();
    m_readAhead = {};
    if (!m_file.Close() || !flushed) return E_FAIL;

    m_path = View(path);
    if (!m_file.Open(m_path, FileModeOf(mode))) return E_FAIL;
    m_writable = mode != vemoFileReadOnly;
    // Probes whether the file can seek, on which reading ahead depends.
    m_seekable = m_file.Seek(0).has_value();
    return S_OK;
}
CATCH_RETURN

HRESULT FileStream::put_DocumentVersion(vemoTalvikVersion version) noexcept {
    m_version = version;
    return S_OK;
}

}  // namespace vemo
