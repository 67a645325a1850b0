#include "json/reader/text_window.h"

#include <cstring>
#include <optional>

namespace vemo::json {
namespace {

constexpr std::size_t kChunkSize = 0x40000;
constexpr std::size_t kLargeChunkSize = 0x400000;
constexpr ULONGLONG kLargeInputSize = 0xA00000;
constexpr std::size_t kLongestSequence = 4;
/// A window keeps buffers up to the size of a usual chunk for its next input.
constexpr std::size_t kMostKeptUnits = kChunkSize;

std::size_t ChunkSizeFor(ULONGLONG streamSize) noexcept {
    // A pipe or a device gives its size as 0, whatever it holds. One byte more than the size shows the end.
    if (streamSize > 0 && streamSize < kChunkSize) return streamSize + 1;
    return streamSize > kLargeInputSize ? kLargeChunkSize : kChunkSize;
}

struct Encoding {
    bool isUtf8;
    std::size_t markSize = 0;
};

std::optional<Encoding> DetectEncoding(std::string_view bytes) noexcept {
    if (bytes.starts_with("\xEF\xBB\xBF")) return Encoding{true, 3};
    if (bytes.starts_with("\xFF\xFE")) return Encoding{false, 2};

    const auto canBegin = [](char16_t unit) { return IsWhiteSpace(unit) || unit == u'{' || unit == u'['; };
    const BYTE first = bytes[0];
    if (bytes.size() > 1) {
        const BYTE second = bytes[1];
        // A line feed and a blank would also spell U+200A.
        if (!(IsAsciiSpace(first) && IsAsciiSpace(second)) && canBegin(first | second << 8)) return Encoding{false};
    }
    return first < 0x80 && canBegin(first) ? std::optional(Encoding{true}) : std::nullopt;
}

/// The length of the multi-byte sequence, whole or not, that `bytes` ends with.
std::size_t LastSequenceSize(std::string_view bytes) noexcept {
    for (std::size_t size = 1; size <= std::min(bytes.size(), kLongestSequence); ++size) {
        const BYTE byte = bytes[bytes.size() - size];
        if (byte < 0x80) break;
        if (byte >= 0xC0) return size;
    }
    return 0;
}

/// Decoding turns each fault into U+FFFD, and looking for its low byte is much quicker than checking the sequences.
bool MayHoldReplacement(StringView units) noexcept {
    return std::memchr(units.data(), 0xFD, units.size() * sizeof units[0]);
}

}  // namespace

void TextWindow::Clear() noexcept {
    TextWindow empty;
    if (m_buffer && m_capacity <= kMostKeptUnits) {
        empty.m_buffer = std::move(m_buffer);
        empty.m_capacity = m_capacity;
        empty.m_text = empty.m_buffer.get();
        empty.m_buffer[0] = 0;
    }
    if (m_rawCapacity <= kChunkSize + kLongestSequence) {
        empty.m_raw = std::move(m_raw);
        empty.m_rawCapacity = m_rawCapacity;
    }
    *this = std::move(empty);
}

void TextWindow::Copy(StringView text) {
    EndAt(std::ranges::copy(text, MakeRoom(text.size())).out);
    m_complete = true;
}

void TextWindow::Borrow(StringView text) noexcept {
    m_text = text.data();
    m_size = text.size();
    m_complete = true;
}

HRESULT TextWindow::Open(IStream& stream) {
    m_stream = &stream;
    STATSTG status{};
    const HRESULT sized = stream.Stat(&status, STATFLAG_NONAME);
    if (FAILED(sized) && sized != E_NOTIMPL) return sized;
    m_chunkSize = ChunkSizeFor(SUCCEEDED(sized) ? status.cbSize : 0);
    if (m_rawCapacity < m_chunkSize + kLongestSequence) {
        m_raw = std::make_unique_for_overwrite<char[]>(m_chunkSize + kLongestSequence);
        m_rawCapacity = m_chunkSize + kLongestSequence;
    }

    RETURN_IF_FAILED(ReadChunk());
    if (m_rawSize == 0) return S_FALSE;
    const auto encoding = DetectEncoding({m_raw.get(), m_rawSize});
    if (!encoding) {
        m_fault = Fault::UnknownEncoding;
        return E_INVALIDARG;
    }
    m_isUtf8 = encoding->isUtf8;
    return Decode(encoding->markSize);
}

HRESULT TextWindow::Refill(std::size_t dropped) {
    if (dropped > 0) EndAt(std::copy(m_text + dropped, m_text + m_size, m_buffer.get()));
    if (m_rawSize > kLongestSequence) return E_FAIL;  // A chunk was lost, and what follows it would be misread.
    RETURN_IF_FAILED(ReadChunk());
    return m_rawSize > 0 ? Decode(0) : S_OK;
}

/// A stream may hand over less than it is asked for long before its end.
HRESULT TextWindow::ReadChunk() noexcept {
    for (const std::size_t full = m_rawSize + m_chunkSize; m_rawSize < full && !m_complete;) {
        const auto wanted = static_cast<ULONG>(full - m_rawSize);
        ULONG read = 0;
        RETURN_IF_FAILED(m_stream->Read(m_raw.get() + m_rawSize, wanted, &read));
        m_rawSize += std::min(read, wanted);
        m_complete = read == 0;
    }
    return S_OK;
}

HRESULT TextWindow::Decode(std::size_t skipped) {
    std::string_view bytes(m_raw.get() + skipped, m_rawSize - skipped);
    const std::size_t heldBack = !m_isUtf8 ? bytes.size() % 2 : m_complete ? 0 : LastSequenceSize(bytes);
    bytes.remove_suffix(heldBack);
    if (m_isUtf8) {
        char16_t* const units = MakeRoom(bytes.size());
        char16_t* const end = DecodeUtf8(bytes, units);
        if ((bytes.empty() && m_complete) || (MayHoldReplacement({units, end}) && !IsValidUtf8(bytes))) {
            EndAt(units);
            m_fault = Fault::InvalidUtf8;
            return E_INVALIDARG;
        }
        EndAt(end);
    } else {
        if (bytes.empty() && m_complete) return E_FAIL;
        char16_t* const units = MakeRoom(bytes.size() / 2);
        std::memcpy(units, bytes.data(), bytes.size());
        EndAt(units + bytes.size() / 2);
    }
    std::memmove(m_raw.get(), bytes.data() + bytes.size(), heldBack);
    m_rawSize = heldBack;
    return S_OK;
}

char16_t* TextWindow::MakeRoom(std::size_t units) {
    if (const std::size_t needed = m_size + units + 1; needed > m_capacity) {
        const std::size_t capacity = m_complete ? needed : needed + needed / 2;
        auto larger = std::make_unique_for_overwrite<char16_t[]>(capacity);
        std::copy_n(m_text, m_size + 1, larger.get());
        m_buffer = std::move(larger);
        m_capacity = capacity;
        m_text = m_buffer.get();
    }
    return m_buffer.get() + m_size;
}

void TextWindow::EndAt(char16_t* end) noexcept {
    *end = 0;
    m_size = end - m_text;
}

}  // namespace vemo::json
