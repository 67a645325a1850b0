#pragma once

#include <array>

#include "platform/text/text.h"
#include "vemo/platform/stream.h"

namespace vemo {

/// Gathers the bytes of one call of the writer, so that the stream gets them in few writes. After a write has failed
/// nothing more is written.
class Utf8Output {
public:
    Utf8Output(IStream& stream, bool normalizeLineBreaks) noexcept
        : m_stream(stream), m_normalizeLineBreaks(normalizeLineBreaks) {}
    Utf8Output(const Utf8Output&) = delete;

    /// A few characters of ASCII.
    Utf8Output& Markup(std::string_view ascii) noexcept {
        MakeRoom(ascii.size());
        m_next = std::ranges::copy(ascii, m_next).out;
        return *this;
    }

    Utf8Output& Raw(StringView text) noexcept;
    /// All three end at a zero unit and drop what XML cannot hold. A CR that readers would turn into a line feed is
    /// written as a reference, and in an attribute value also a TAB and an LF, which readers would turn into spaces.
    Utf8Output& Escaped(StringView text) noexcept;
    Utf8Output& EscapedValue(StringView text) noexcept;
    /// The inside of CDATA sections, which are ended for what they cannot hold: "]]>" and a CR.
    Utf8Output& CData(StringView text) noexcept;
    Utf8Output& Base64(std::string_view bytes) noexcept;

    /// Writes what has been gathered. Answers the first failure of the stream.
    HRESULT Flush() noexcept;

private:
    std::size_t Room() const noexcept { return m_buffer.data() + m_buffer.size() - m_next; }
    void MakeRoom(std::size_t size) noexcept {
        if (Room() < size) Flush();
    }

    template <bool isValue>
    Utf8Output& EscapedIn(StringView text) noexcept;
    /// Both take something from the start of the text.
    template <bool isValue>
    void TakePlainAscii(StringView& text) noexcept;
    template <bool isValue>
    void TakeSpecial(StringView& text) noexcept;
    /// Writes the CR that starts `text` as `kept`, or when line breaks are normalised as `normalized`, which stands
    /// for a CR LF too. Answers the units taken.
    std::size_t LineEnd(StringView text, std::string_view kept, std::string_view normalized) noexcept;

    IStream& m_stream;
    const bool m_normalizeLineBreaks;
    HRESULT m_result = S_OK;
    std::array<char, 5120> m_buffer;
    char* m_next = m_buffer.data();
};

}  // namespace vemo
