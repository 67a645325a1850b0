// The body of a JSON string: what stands between its quotes.
#pragma once

#include <emmintrin.h>

#include <bit>

#include "platform/text/text.h"

namespace vemo::json {

inline constexpr std::size_t kMostBytesPerEscapedUnit = 6;

/// Writes `text` as UTF-8 with quotes, backslashes, control characters and lone surrogates escaped. Answers the end.
char* EscapeJSONString(StringView text, char* out) noexcept;

/// Resolves the standard escapes and \'. An unknown or cut escape stays as written. The result lies in `buffer`.
StringView UnescapeJSONString(StringView body, String& buffer);

/// The first `quote` or backslash; `end` when there is none.
inline const char16_t* FindQuoteOrBackslash(const char16_t* at, const char16_t* end, char16_t quote) noexcept {
    const __m128i quotes = _mm_set1_epi16(static_cast<short>(quote));
    const __m128i backslashes = _mm_set1_epi16(u'\\');
    for (; end - at >= 8; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const unsigned hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, quotes), _mm_cmpeq_epi16(units, backslashes)));
        if (hits) return at + std::countr_zero(hits) / 2;
    }
    while (at < end && *at != quote && *at != u'\\') ++at;
    return at;
}

}  // namespace vemo::json
