/*
 * Keeps a stream's bytes in one memory block, with a 32-bit position, and exchanges them with
 * files, variants, other streams and the caller's memory. The position may lie behind the last
 * byte, where reads fail. The block is owned or borrowed, and `Write` refuses a borrowed one.
 * Loading, importing and attaching replace the content and start again at position 0. `CopyTo`,
 * `Load` and `Save` refuse this same stream as their partner.
 */
#include "streams/memory_blob_stream.h"

#include <bit>

#include "hubkit/replacing_file.h"
#include "hubkit/safe_array.h"
#include "hubkit/stream_io.h"
#include "module/report_error.h"
#include "vemo/platform/memory.h"

namespace vemo {
namespace {

constexpr ULONGLONG kLargestSize = UINT32_MAX;
constexpr ULONGLONG kSmallestCapacity = 128;
constexpr ULONG kFirstLoadStep = 64 * 1024;

StringId DescriptionOf(FileError error) noexcept {
    switch (error) {
        case FileError::NotFound: return StringId::FileNotFound;
        case FileError::AccessDenied: return StringId::FileAccessDenied;
        case FileError::NotOpened: return StringId::FileNotOpened;
        case FileError::Seek: return StringId::FileInvalidSeek;
        case FileError::DiskFull: return StringId::FileDiskFull;
        case FileError::Exists: return StringId::FileAlreadyExists;
        case FileError::CannotMake: return StringId::FileCannotBeCreated;
        case FileError::Write: return StringId::FileWriteError;
        case FileError::Read: return StringId::FileReadError;
        default: return StringId::FileUnknownError;
    }
}

}  // namespace

HRESULT MemoryBlobStream::Read(void* buffer, ULONG size, ULONG* read) noexcept {
    if (read) *read = 0;
    if (!buffer) return E_INVALIDARG;
    // Readers written for the old stream stop on 0 bytes at the end, with S_OK unlike the file streams.
    if (m_position > m_block.Size()) return E_FAIL;
    size = std::min(size, m_block.Size() - m_position);
    std::copy_n(m_block.Data() + m_position, size, static_cast<BYTE*>(buffer));
    m_position += size;
    if (read) *read = size;
    return S_OK;
}

HRESULT MemoryBlobStream::ReadInPlace(std::string_view& bytes) noexcept {
    bytes = {};
    if (m_position > m_block.Size()) return E_FAIL;
    // A view into the block, not a copy: it holds until the block is moved or replaced.
    bytes = {reinterpret_cast<const char*>(m_block.Data()) + m_position, m_block.Size() - m_position};
    m_position = m_block.Size();
    return S_OK;
}

// `bytes` points either into the stream's own block or into `copy`, so both must stay unchanged
// while it is used.
HRESULT ReadRest(IStream& stream, std::string& copy, std::string_view& bytes) noexcept {
    bytes = {};
    // An object that aggregates ours may read in its own way.
    if (const auto own = ImplementationOf<MemoryBlobStream>(&stream);
        own && static_cast<IStream*>(own.get()) == &stream)
        return own->ReadInPlace(bytes);
    RETURN_IF_FAILED(ReadToEnd(stream, copy));
    bytes = copy;
    return S_OK;
}

HRESULT MemoryBlobStream::Write(const void* buffer, ULONG size, ULONG* written) noexcept {
    if (written) *written = 0;
    if (!buffer && size > 0) return E_INVALIDARG;
    // An attached block that is not ours is left alone; with a capacity of 0 there is nothing
    // borrowed, and writing may allocate.
    if (!m_block.IsOwned() && m_block.Capacity() > 0) return E_FAIL;
    // Added in 64 bits, where the sum of two 32-bit numbers cannot overflow.
    const ULONGLONG end = ULONGLONG{m_position} + size;
    if (end > kLargestSize) return E_STREAM_TOO_LARGE;
    if (end > m_block.Capacity()) {
        // The bytes may be the stream's own, as `ExportToMemory` hands them out, and then move with the block.
        const auto offset = reinterpret_cast<std::uintptr_t>(buffer) - reinterpret_cast<std::uintptr_t>(m_block.Data());
        // Grows to a power of two, so that many small writes seldom move the block: an end of 5
        // asks for 128, 1000 for 1024, and 3000000000 for 4294967295, since 4294967296 is over the
        // limit.
        RETURN_IF_FAILED(
            m_block.Reserve(static_cast<ULONG>(std::clamp(std::bit_ceil(end), kSmallestCapacity, kLargestSize))));
        // A buffer in front of the block wraps to a huge offset and, like one behind it, fails
        // this test.
        if (offset < m_block.Size()) buffer = m_block.Data() + offset;
    }
    m_block.Write(m_position, buffer, size);
    m_position += size;
    if (written) *written = size;
    return S_OK;
}

HRESULT MemoryBlobStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept {
    if (position) *position &= kLargestSize;
    if (origin > STREAM_SEEK_END) return E_INVALIDARG;
    const ULONG base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? m_position : m_block.Size();
    ULONG target = 0;
    // Checks the exact sum against 32 bits: from position 10, a move of -11 is refused and the
    // position stays, while a target behind the last byte is accepted.
    if (__builtin_add_overflow(base, move, &target)) return E_INVALIDARG;
    m_position = target;
    if (position) *position = target;
    return S_OK;
}

HRESULT MemoryBlobStream::SetSize(ULARGE_INTEGER size) noexcept {
    // The position stays, so after shrinking it can lie behind the new end, where reads fail.
    return size > kLargestSize ? E_INVALIDARG : m_block.Resize(static_cast<ULONG>(size));
}

HRESULT MemoryBlobStream::CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                 ULARGE_INTEGER* written) noexcept try {
    if (read) *read = 0;
    if (written) *written = 0;
    if (size > kLargestSize) return E_INVALIDARG;
    if (!target) return STG_E_INVALIDPOINTER;
    if (IsSameObject(AsUnknown(), target) || m_position > m_block.Size()) return E_FAIL;

    // Through a copy, because the target may be a wrapper of this very stream.
    const std::string bytes(BytesOf(*this).substr(m_position, size));
    const auto count = static_cast<ULONG>(bytes.size());
    // Moved before the write, so that a target that writes into this stream goes on behind the
    // copied bytes; it stays moved if the write fails.
    m_position += count;
    ULONG done = 0;
    const HRESULT result = HkStreamWrite(*target, bytes.data(), count, &done);
    if (read) *read = count;
    if (written) *written = done;
    RETURN_IF_FAILED(result);
    // Callers that copy a stated length learn that it was short, after the bytes that were there are copied.
    return count == size ? S_OK : E_FAIL;
}
CATCH_RETURN

HRESULT MemoryBlobStream::Stat(STATSTG* status, DWORD flag) noexcept {
    if (!status) return STG_E_INVALIDPOINTER;
    *status = {};
    if (flag != STATFLAG_NONAME) {
        // A stream in memory has no name, but the caller gets an empty string that it can free
        // like another stream's name.
        status->pwcsName = static_cast<char16_t*>(CoTaskMemAlloc(sizeof(char16_t)));
        if (!status->pwcsName) return E_OUTOFMEMORY;
        *status->pwcsName = u'\0';
    }
    status->type = STGTY_STREAM;
    status->cbSize = m_block.Size();
    return S_OK;
}

HRESULT MemoryBlobStream::ReportFileError(FileError error, StringView path) const {
    // Without a file error there is nothing to describe, so the plain code is returned.
    if (error == FileError::None) return E_FAIL;
    return ReportError(*this, E_FAIL, FormatMessage(LoadString(DescriptionOf(error)), {path}), IBlobStream::kIID);
}

HRESULT MemoryBlobStream::SaveToFile(BSTR path) noexcept try {
    File file;
    ReplacingFile replacing(View(path));
    const bool saved = replacing.Create(file) && file.WriteAll(BytesOf(*this)) && replacing.Commit(file);
    return saved ? S_OK : ReportFileError(file.Error(), View(path));
}
CATCH_RETURN

HRESULT MemoryBlobStream::LoadFromFile(BSTR path) noexcept try {
    File file;
    const auto length = file.Open(View(path), File::Mode::Read) ? file.GetLength() : std::nullopt;
    // Checked before the block is touched, so the old content survives a file that is missing or
    // too large.
    if (!length || *length > kLargestSize) return E_FAIL;

    const auto size = static_cast<ULONG>(*length);
    if (size > 0) RETURN_IF_FAILED(m_block.Reserve(size));
    RETURN_IF_FAILED(m_block.Resize(size));
    m_position = 0;
    if (file.Read(m_block.Data(), size) == size) return S_OK;
    // A short read also ends here, and the stream is left empty and not half filled.
    m_block.Resize(0);
    return ReportFileError(file.Error(), View(path));
}
CATCH_RETURN

HRESULT MemoryBlobStream::AttachToMemory(BYTE* block, ULONG size, LONG own) noexcept {
    if (!block && size > 0) return E_INVALIDARG;
    m_block.Attach(block, size, own ? MemoryBlock::Ownership::Owned : MemoryBlock::Ownership::Borrowed);
    m_position = 0;
    return S_OK;
}

HRESULT MemoryBlobStream::ImportFromMemory(const BYTE* source, ULONG size) noexcept {
    if (!source && size > 0) return E_INVALIDARG;
    m_position = 0;
    return m_block.Assign({source, size});
}

HRESULT MemoryBlobStream::ExportToMemory(BYTE** block, ULONG* size) noexcept {
    // Hands out the block itself, so the pointer goes stale when the block moves.
    RETURN_IF_NULL(block && size);
    *block = m_block.Data();
    *size = m_block.Size();
    return S_OK;
}

HRESULT MemoryBlobStream::DetachMemory() noexcept {
    if (!m_block.IsOwned()) return S_FALSE;
    // The stream keeps reading the memory but no longer owns it, so `Write` then refuses it.
    m_block.Disown();
    return S_OK;
}

HRESULT MemoryBlobStream::ExportToVariant(VARIANT* bytes) noexcept {
    return SafeArray::ToVariant(VT_UI1, m_block.Data(), m_block.Size(), bytes);
}

HRESULT MemoryBlobStream::ImportFromVariant(VARIANT bytes) noexcept {
    const SafeArray array(bytes);
    // The type must match exactly, so an array passed by reference is refused too.
    if (bytes.vt != (VT_ARRAY | VT_UI1) || !array) return E_INVALIDARG;
    const auto elements = array.Elements<const BYTE>();
    return ImportFromMemory(elements.data(), static_cast<ULONG>(std::min<std::size_t>(elements.size(), array.Count())));
}

HRESULT MemoryBlobStream::put_DocumentVersion(vemoTalvikVersion version) noexcept {
    m_version = version;
    return S_OK;
}

HRESULT MemoryBlobStream::ReadContent(IStream& stream) noexcept {
    ULONG size = 0;
    RETURN_IF_FAILED(ReadFields(stream, size));
    // The stored size may be a lie, so the block grows only as bytes arrive.
    while (m_block.Size() < size) {
        // At most doubles what has arrived, after a first step of 65536: a stored size of 1000000
        // is read in steps of 65536, 65536, 131072, 262144 and 475712.
        const ULONG have = m_block.Size();
        const ULONG step = std::min(size - have, std::max(have, kFirstLoadStep));
        RETURN_IF_FAILED(m_block.Resize(have + step));
        RETURN_IF_FAILED(HkStreamRead(stream, m_block.Data() + have, step));
    }
    return S_OK;
}

HRESULT MemoryBlobStream::Load(IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    if (IsSameObject(AsUnknown(), stream)) return E_FAIL;
    // Must follow the test above, since emptying the block would destroy the source.
    m_block.Resize(0);
    m_position = 0;
    const HRESULT result = ReadContent(*stream);
    if (FAILED(result)) m_block.Resize(0);
    return result;
}

HRESULT MemoryBlobStream::Save(IStream* stream, BOOL) noexcept {
    RETURN_IF_NULL(stream);
    // Writing to itself, also through an object stream, would move the block while it is being copied.
    ComPtr<IStream> wrapped;
    // An object stream is another object than the stream it writes to, so the test below needs the
    // inner one.
    if (const auto objects = Query<IObjectStream>(stream)) objects->get_Stream(wrapped.put());
    if (IsSameObject(AsUnknown(), wrapped ? wrapped.get() : stream)) return E_FAIL;
    // The count and the bytes, with no version word in front: documents that the old stream wrote hold none.
    RETURN_IF_FAILED(WriteFields(*stream, m_block.Size()));
    // Writes the whole block whatever the position, in the form that `ReadContent` reads.
    return HkStreamWrite(*stream, m_block.Data(), m_block.Size());
}

}  // namespace vemo
