/*
 * Turns UTF-16 text into the UTF-8 body of a JSON string, and resolves the escapes in such a body
 * held as UTF-16. Escaping alternates between a fast copy of plain ASCII and one step for whatever
 * stopped it: UTF-8 for a run of other characters, or a single escape. Unescaping copies up to
 * each backslash, then resolves what follows it.
 */
#include "json/text/escaping.h"

#include <optional>

namespace vemo::json {
namespace {

constexpr bool IsPlain(char16_t unit) noexcept { return unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\'; }

/// Copies the units that stand for themselves, eight at a time where it can.
void CopyPlainRun(const char16_t*& at, const char16_t* end, char*& out) noexcept {
    while (end - at >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Packing saturates, so every unit above ASCII becomes a byte that is 0 or negative.
        const __m128i bytes = _mm_packus_epi16(units, units);
        // Stores all eight bytes before looking at them. Those from the first special unit on are
        // overwritten later, and they fit because eight units remain and each needs at least one
        // byte.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
        const __m128i special = _mm_or_si128(
            _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
        if (const unsigned hits = _mm_movemask_epi8(special)) {
            // The lowest set bit marks the first special unit. With a quote after two letters it
            // is bit 2, so two bytes count and `at` stops on the quote.
            at += std::countr_zero(hits);
            out += std::countr_zero(hits);
            return;
        }
        at += 8;
        out += 8;
    }
    while (at < end && IsPlain(*at)) *out++ = static_cast<char>(*at++);
}

char* WriteEscape(char16_t unit, char* out) noexcept {
    *out++ = '\\';
    switch (unit) {
        case u'"':
        case u'\\': *out++ = static_cast<char>(unit); break;
        case u'\b': *out++ = 'b'; break;
        case u'\f': *out++ = 'f'; break;
        case u'\n': *out++ = 'n'; break;
        case u'\r': *out++ = 'r'; break;
        case u'\t': *out++ = 't'; break;
        default:
            *out++ = 'u';
            for (int shift = 12; shift >= 0; shift -= 4) *out++ = "0123456789ABCDEF"[unit >> shift & 0xF];
    }
    return out;
}

std::optional<char16_t> HexUnit(StringView digits) noexcept {
    if (digits.size() < 4) return std::nullopt;
    unsigned value = 0;
    for (const char16_t digit : digits.substr(0, 4)) {
        const int nibble = DigitValue(digit, 16);
        if (nibble < 0) return std::nullopt;
        value = value * 16 + nibble;
    }
    return static_cast<char16_t>(value);
}

/// Takes the escape that follows a backslash. When there is none, the backslash stands for itself.
char16_t TakeEscape(const char16_t*& at, const char16_t* end) noexcept {
    if (at == end) return u'\\';
    switch (const char16_t letter = *at++) {
        case u'"':
        case u'\'':
        case u'\\':
        case u'/': return letter;
        case u'b': return u'\b';
        case u'f': return u'\f';
        case u'n': return u'\n';
        case u'r': return u'\r';
        case u't': return u'\t';
        case u'u':
            if (const auto unit = HexUnit({at, end})) {
                at += 4;
                return *unit;
            }
    }
    --at;
    return u'\\';
}

}  // namespace

char* EscapeJSONString(StringView text, char* out) noexcept {
    const char16_t* at = text.data();
    const char16_t* const end = at + text.size();
    while (CopyPlainRun(at, end, out), at < end) {
        const char16_t* const run = at;
        while (at < end && *at >= 0x80 && !IsSurrogate(*at)) ++at;
        if (end - at >= 2 && IsHighSurrogate(at[0]) && IsLowSurrogate(at[1])) at += 2;
        // When `at` has not moved, the unit is a quote, a backslash, a control character or a lone
        // surrogate. Taking it here keeps the loop advancing.
        out = at > run ? EncodeUtf8({run, at}, out) : WriteEscape(*at++, out);
    }
    return out;
}

StringView UnescapeJSONString(StringView body, String& buffer) {
    // No escape resolves to more units than it takes up, so the body's length is room enough. The
    // buffer is never shrunk: only the returned view tells where the text ends.
    if (buffer.size() < body.size()) buffer.resize(body.size());
    char16_t* out = buffer.data();
    const char16_t* at = body.data();
    const char16_t* const end = at + body.size();
    while (at < end) {
        const char16_t* const backslash = FindQuoteOrBackslash(at, end, u'\\');
        out = std::copy(at, backslash, out);
        if (backslash == end) break;
        at = backslash + 1;
        *out++ = TakeEscape(at, end);
    }
    return {buffer.data(), out};
}

}  // namespace vemo::json
