/*
 * Gives a number token its double value and sorts it by form. ParseNumber tries `std::from_chars`
 * first and asks the type mapper about whatever that refuses. The spelling, not the value, then
 * decides the form, and only a token without a point or an exponent is read again as an integer.
 */
#include "json/text/number_parsing.h"

#include <charconv>

#include "json/type_mapper.h"

namespace vemo::json {
namespace {

/// The type mapper would give the same value for all that this accepts.
bool ParsePlainDouble(StringView text, double& value) noexcept {
    std::array<char, 64> narrow;
    if (text.size() > narrow.size()) return false;
    char* end = narrow.data();
    // A unit beyond ASCII becomes a question mark, which stops the parse short of `end` and so
    // makes it fail.
    for (const char16_t unit : text) *end++ = unit < 0x80 ? static_cast<char>(unit) : '?';
    const auto parsed = std::from_chars(narrow.data(), end, value);
    return parsed.ec == std::errc() && parsed.ptr == end;
}

void ReadInteger(StringView text, ParsedNumber& number) noexcept {
    using enum ParsedNumber::Form;
    const bool negative = text.starts_with(u'-');
    bool overflow = false;
    // The sign is cut off so that the magnitude can be compared with 2^63: 9223372036854775808 is
    // an Integer after a minus sign, but Unsigned without one.
    const ULONGLONG magnitude = AsUInt64(text.substr(negative), &overflow);
    number.integer = static_cast<LONGLONG>(negative ? 0 - magnitude : magnitude);
    if (overflow || (negative && magnitude > 1ULL << 63)) {
        number.form = Huge;
    } else {
        number.form = negative || magnitude <= INT64_MAX ? Integer : Unsigned;
    }
}

}  // namespace

HRESULT ParseNumber(StringView text, ParsedNumber& number) {
    ParsedNumber parsed;
    if (!ParsePlainDouble(text, parsed.value)) {
        if (text.find(u'\0') != StringView::npos) return E_INVALIDARG;
        const HRESULT result = CallTypeMapper(&IXMLTypeMapper::StringToDouble, BString(text).get(), &parsed.value);
        if (result != S_OK) return result == E_OUTOFMEMORY ? result : E_INVALIDARG;
    }
    if (text.substr(0, text.size() - 1).find_first_of(u"eE") != StringView::npos) {
        parsed.form = ParsedNumber::Form::Exponent;
    } else if (const std::size_t point = text.find(u'.'); point != StringView::npos) {
        parsed.form = ParsedNumber::Form::Fraction;
        // The point counts too (3 for 1.25): hosts that size columns from this count rely on it.
        parsed.decimals = static_cast<LONG>(std::min<std::size_t>(text.size() - point, INT32_MAX));
    } else {
        ReadInteger(text, parsed);
    }
    // Assigned last, so that a failure leaves the caller's number as it was.
    number = parsed;
    return S_OK;
}

ULONGLONG AsUInt64(StringView text, bool* overflow) noexcept {
    text = TrimLeft(text);
    const bool negative = text.starts_with(u'-');
    if (negative || text.starts_with(u'+')) text.remove_prefix(1);

    ULONGLONG value = 0;
    for (const char16_t unit : text) {
        if (!IsDigit(unit)) break;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, unit - u'0', &value)) {
            // The flag is set here but never cleared, so callers start it at false. The saturated
            // value is not negated, even after a minus sign.
            if (overflow) *overflow = true;
            return UINT64_MAX;
        }
    }
    return negative ? 0 - value : value;
}

}  // namespace vemo::json
