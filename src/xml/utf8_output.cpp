/*
 * Turns UTF-16 text into UTF-8 in a fixed buffer, which empties onto the stream whenever room runs
 * out. Escaping alternates between runs of plain ASCII, copied straight into the buffer, and
 * special items, where runs beyond ASCII go through Raw. The chained methods report no errors: a
 * failure stays in m_result until Flush answers it, and the last bytes need a final Flush to go
 * out.
 */
#include "xml/utf8_output.h"

#include "hubkit/base64.h"
#include "hubkit/stream_io.h"
#include "platform/xml/sax.h"
#include "xml/markup.h"

namespace vemo {
namespace {

// A UTF-16 unit takes at most three bytes, and a surrogate pair four for its two units, so a piece
// needs at most 1024 * 3 = 3072 bytes. This must stay within the 5120 bytes of the buffer, as a
// flush can free no more.
constexpr std::size_t kUnitsPerPiece = 1024;
constexpr std::size_t kMostBytesPerUnit = 3;

/// The ASCII characters that go out as they are: in text, and in attribute values.
template <bool isValue>
constexpr auto kIsPlainAscii = [] {
    std::array<bool, 0x80> plain{};
    for (std::size_t c = 0; c < plain.size(); ++c)
        plain[c] = (c >= u' ' || (!isValue && (c == u'\t' || c == u'\n'))) && EntityFor(char16_t(c)).empty();
    return plain;
}();

constexpr bool IsPlainBeyondAscii(char16_t c) noexcept { return c >= 0x80 && c < 0xFFFE; }

}  // namespace

Utf8Output& Utf8Output::Raw(StringView text) noexcept {
    while (!text.empty()) {
        StringView piece = text.substr(0, kUnitsPerPiece);
        // A pair split between two pieces would be encoded as two broken halves, so the first half
        // waits for the next piece. At the end of the text nothing is held back, or the loop would
        // not finish.
        if (piece.size() < text.size() && IsHighSurrogate(piece.back())) piece.remove_suffix(1);
        MakeRoom(piece.size() * kMostBytesPerUnit);
        m_next = EncodeUtf8(piece, m_next);
        text.remove_prefix(piece.size());
    }
    return *this;
}

template <bool isValue>
void Utf8Output::TakePlainAscii(StringView& text) noexcept {
    // One free byte is enough to make progress, because the caller has seen that the first
    // character is plain. If the buffer fills before the run ends, EscapedIn comes round again for
    // the rest.
    MakeRoom(1);
    const std::size_t most = std::min(text.size(), Room());
    const char16_t* const in = text.data();
    char* const out = m_next;
    std::size_t count = 0;
    for (; count < most && in[count] < 0x80 && kIsPlainAscii<isValue>[in[count]]; ++count)
        out[count] = static_cast<char>(in[count]);
    m_next += count;
    text.remove_prefix(count);
}

std::size_t Utf8Output::LineEnd(StringView text, std::string_view kept, std::string_view normalized) noexcept {
    Markup(m_normalizeLineBreaks ? normalized : kept);
    // Without normalising only the CR is taken, and the LF of a CR LF is handled in the next round
    // as a character of its own.
    return m_normalizeLineBreaks && text.starts_with(u"\r\n") ? 2 : 1;
}

template <bool isValue>
void Utf8Output::TakeSpecial(StringView& text) noexcept {
    const char16_t c = text.front();
    std::size_t taken = 1;
    if (c == 0) {
        // The rest is dropped, not refused: hosts hand over buffers that end at a terminator before their length.
        taken = text.size();
    } else if (IsPlainBeyondAscii(c)) {
        // Surrogates count as plain here, so a pair stays within one run and reaches Raw whole.
        taken = std::ranges::find_if_not(text, IsPlainBeyondAscii) - text.begin();
        Raw(text.substr(0, taken));
    } else if (c == u'\r') {
        taken = LineEnd(text, "&#13;", isValue ? "&#10;" : "\n");
    } else if (isValue && c == u'\t') {
        Markup("&#9;");
    } else if (isValue && c == u'\n') {
        Markup("&#10;");
    } else {
        // Nothing for a control character: hosts write texts that hold them and expect the rest to stay readable.
        Markup(EntityFor(c));
    }
    text.remove_prefix(taken);
}

template <bool isValue>
Utf8Output& Utf8Output::EscapedIn(StringView text) noexcept {
    while (!text.empty()) {
        if (text.front() < 0x80 && kIsPlainAscii<isValue>[text.front()]) {
            TakePlainAscii<isValue>(text);
        } else {
            TakeSpecial<isValue>(text);
        }
    }
    return *this;
}

Utf8Output& Utf8Output::Escaped(StringView text) noexcept { return EscapedIn<false>(text); }

Utf8Output& Utf8Output::EscapedValue(StringView text) noexcept { return EscapedIn<true>(text); }

Utf8Output& Utf8Output::CData(StringView text) noexcept {
    text = text.substr(0, text.find(u'\0'));
    while (!text.empty()) {
        const auto special =
            std::ranges::find_if(text, [](char16_t c) { return c == u']' || c == u'\r' || !IsXmlCharacter(c); });
        const std::size_t plain = special - text.begin();
        Raw(text.substr(0, plain));
        text.remove_prefix(plain);
        if (text.empty()) break;
        if (text.starts_with(u"]]>")) {
            Markup("]]]]><![CDATA[>");  // "]]>" would end the section, so it is split between two.
            text.remove_prefix(3);
        } else if (text.front() == u']') {
            // Brackets go one at a time so that "]]]>" is still caught: the first is written here,
            // and the next round sees "]]>".
            Markup("]");
            text.remove_prefix(1);
        } else if (text.front() == u'\r') {
            text.remove_prefix(LineEnd(text, "]]>&#13;<![CDATA[", "\n"));
        } else {
            text.remove_prefix(1);
        }
    }
    return *this;
}

Utf8Output& Utf8Output::Base64(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const auto line = bytes.substr(0, kBase64LineBytes);
        bytes.remove_prefix(line.size());
        MakeRoom(Base64Length(line.size(), false));
        m_next = Base64Encode(line, false, m_next);
        if (!bytes.empty()) Markup("\r\n");
    }
    return *this;
}

HRESULT Utf8Output::Flush() noexcept {
    // The buffer counts as empty from here on even if the write fails or is skipped, so MakeRoom
    // gets its room and callers can carry on after a failure.
    const auto size = static_cast<ULONG>(std::exchange(m_next, m_buffer.data()) - m_buffer.data());
    if (size > 0 && SUCCEEDED(m_result)) m_result = HkStreamWrite(m_stream, m_buffer.data(), size);
    return FAILED(m_result) ? m_result : S_OK;
}

}  // namespace vemo
