#pragma once

#include <memory>

#include "platform/text/text.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/stream.h"

namespace vemo::json {

constexpr bool IsWhiteSpace(char16_t unit) noexcept {
    if (unit < 0x80) return IsAsciiSpace(unit);
    return unit == 0x85 || unit == 0xA0 || unit == 0x1680 || unit == 0x180E || (unit >= 0x2000 && unit <= 0x200A) ||
           unit == 0x2028 || unit == 0x2029 || unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

/// The part of a reader's input that is at hand, as UTF-16. A zero unit always follows it.
class TextWindow {
public:
    /// What went wrong, when the stream itself did not fail.
    enum class Fault { None, UnknownEncoding, InvalidUtf8 };

    /// Empties the window for new input. Buffers of a usual size are kept for it: a reader is often used for many
    /// small documents.
    void Clear() noexcept;

    /// Each of these three is for an empty window. A borrowed text must outlive it and be followed by a zero unit.
    void Copy(StringView text);
    void Borrow(StringView text) noexcept;
    /// Decodes the first chunk; S_FALSE when the stream is empty.
    HRESULT Open(IStream& stream);

    /// Drops the first `dropped` units, also when it fails, and appends the next chunk, which may be empty.
    HRESULT Refill(std::size_t dropped);

    const char16_t* Data() const noexcept { return m_text; }
    std::size_t Size() const noexcept { return m_size; }
    /// Whether no more input can come.
    bool IsComplete() const noexcept { return m_complete; }
    Fault LastFault() const noexcept { return m_fault; }
    const ComPtr<IStream>& Stream() const noexcept { return m_stream; }

private:
    HRESULT ReadChunk() noexcept;
    HRESULT Decode(std::size_t skipped);
    char16_t* MakeRoom(std::size_t units);
    void EndAt(char16_t* end) noexcept;

    const char16_t* m_text = u"";
    std::size_t m_size = 0;
    std::unique_ptr<char16_t[]> m_buffer;
    std::size_t m_capacity = 0;
    bool m_complete = false;

    ComPtr<IStream> m_stream;
    std::unique_ptr<char[]> m_raw;  ///< Begins with the bytes that the last chunk left undecoded.
    std::size_t m_rawCapacity = 0;
    std::size_t m_rawSize = 0;
    std::size_t m_chunkSize = 0;
    bool m_isUtf8 = true;
    Fault m_fault = Fault::None;
};

}  // namespace vemo::json
