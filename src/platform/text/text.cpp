/*
 * Changes case, searches without regard to ASCII case, and reads numbers from the start of a text.
 * AsLong narrows what AsInt64 found, so both share one parser. AsDouble leaves parsing to the C
 * library, under a fixed locale.
 */
#include "platform/text/text.h"

#include <clocale>
#include <cstdlib>

namespace vemo {

String MakeLower(StringView text) {
    String result(text);
    std::ranges::transform(result, result.begin(), ToLower);
    return result;
}

String MakeUpper(StringView text) {
    String result(text);
    std::ranges::transform(result, result.begin(), ToUpper);
    return result;
}

std::size_t FindNoCase(StringView text, StringView wanted, std::size_t from) noexcept {
    // The first test keeps the unsigned subtraction from wrapping when the start lies past the
    // end. An empty wanted text is found at the start position itself.
    for (; from <= text.size() && wanted.size() <= text.size() - from; ++from) {
        if (StartsWithNoCase(text.substr(from), wanted)) return from;
    }
    return StringView::npos;
}

LONGLONG AsInt64(StringView text) noexcept {
    text = TrimLeft(text);
    const bool negative = text.starts_with(u'-');
    if (negative || text.starts_with(u'+')) text.remove_prefix(1);

    LONGLONG value = 0;
    for (char16_t c : text) {
        if (!IsDigit(c)) break;
        // Negative numbers are built downwards, "-12" as -1 and then -12, so that INT64_MIN is
        // reached without overflow.
        const int digit = negative ? u'0' - c : c - u'0';
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, digit, &value)) {
            return negative ? INT64_MIN : INT64_MAX;
        }
    }
    return value;
}

LONG AsLong(StringView text) noexcept {
    return static_cast<LONG>(std::clamp<LONGLONG>(AsInt64(text), INT32_MIN, INT32_MAX));
}

double AsDouble(StringView text) {
    // Keeping only these characters rules out the hexadecimal, "inf" and "nan" forms.
    text = TrimLeft(text);
    // "0x1F" is cut to "0" here.
    const std::string digits = ToUtf8(text.substr(0, text.find_first_not_of(u"0123456789+-.eE")));
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(digits.c_str(), nullptr, cLocale);
}

}  // namespace vemo
