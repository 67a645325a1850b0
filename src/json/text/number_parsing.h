// The values of number tokens.
#pragma once

#include <emmintrin.h>

#include <cstring>
#include <limits>

#include "json/text/powers_of_ten.h"
#include "platform/text/text.h"

namespace vemo::json {

struct ParsedNumber {
    enum class Form : BYTE {
        Integer,   ///< Without a point or an exponent, and `integer` holds it.
        Unsigned,  ///< Larger: `integer` holds its bits.
        Huge,      ///< Beyond 64 bits.
        Fraction,  ///< With a point and no exponent.
        Exponent,
        NotANumber,
    };

    double value = 0;
    LONGLONG integer = 0;
    LONG decimals = -1;  ///< Of a `Fraction`: the units from its point to its end.
    Form form = Form::Integer;
};

/// The value of eight decimal digits, or -1 when any of the units is no digit.
inline int EightDigits(const char16_t* units) noexcept {
    const __m128i digits =
        _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units)), _mm_set1_epi16(u'0'));
    const __m128i outside =
        _mm_or_si128(_mm_cmplt_epi16(digits, _mm_setzero_si128()), _mm_cmpgt_epi16(digits, _mm_set1_epi16(9)));
    if (_mm_movemask_epi8(outside)) return -1;
    // Pairs, then fours, then the two halves.
    const __m128i pairs = _mm_madd_epi16(digits, _mm_set1_epi32(10 | 1 << 16));
    const __m128i fours = _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), _mm_set1_epi32(100 | 1 << 16));
    return _mm_cvtsi128_si32(fours) * 10'000 + _mm_cvtsi128_si32(_mm_srli_si128(fours, 4));
}

/// Reads a number of at most 18 digits without an exponent, as nearly all are, and answers its end; null for any other
/// text. Something that is no digit must follow; `end` is where the text stops.
inline const char16_t* ParseShortNumber(const char16_t* at, const char16_t* end, ParsedNumber& number) noexcept {
    constexpr std::ptrdiff_t kMostDigits = 18;
    const bool negative = *at == u'-';
    const char16_t* const first = at += negative;
    std::uint64_t digits = 0;
    const auto takeDigits = [&] {
        for (unsigned digit; (digit = *at - unsigned{u'0'}) < 10; ++at) digits = digits * 10 + digit;
    };

    takeDigits();
    if (at == first || at - first > kMostDigits) return nullptr;
    if (*at != u'.') {
        const auto integer = static_cast<LONGLONG>(digits);
        const auto value = static_cast<double>(integer);
        number = {negative ? -value : value, negative ? -integer : integer, -1, ParsedNumber::Form::Integer};
        return at;
    }

    const char16_t* const point = at++;
    // Fractions are often long, and are taken eight digits at a time.
    for (int block; end - at >= 8 && (block = EightDigits(at)) >= 0; at += 8) digits = digits * 100'000'000 + block;
    takeDigits();
    if (at == point + 1 || at - first > kMostDigits + 1) return nullptr;
    const auto dividend = static_cast<LONGLONG>(digits);
    const auto divisor = static_cast<LONGLONG>(kPowersOfTen[at - point - 1]);
    double value;
    if (digits >> std::numeric_limits<double>::digits == 0) {
        value = static_cast<double>(dividend) / static_cast<double>(divisor);  // Both are exact: one rounding.
    } else {
        // Both are exact in 64 bits. Rounding again can only go wrong when the first result lies half-way.
        static_assert(std::numeric_limits<long double>::digits == 64);
        const long double quotient = static_cast<long double>(dividend) / static_cast<long double>(divisor);
        std::uint64_t mantissa;
        std::memcpy(&mantissa, &quotient, sizeof mantissa);
        if ((mantissa & 0x7FF) == 0x400) return nullptr;
        value = static_cast<double>(quotient);
    }
    number = {negative ? -value : value, 0, static_cast<LONG>(at - point), ParsedNumber::Form::Fraction};
    return at;
}

/// Reads any number that begins with a digit, or a minus sign and a digit. E_INVALIDARG when it is malformed.
HRESULT ParseNumber(StringView text, ParsedNumber& number);

/// The leading digits of a text as `strtoull` reads them: saturating, and negated after a minus sign.
ULONGLONG AsUInt64(StringView text, bool* overflow = nullptr) noexcept;

}  // namespace vemo::json
