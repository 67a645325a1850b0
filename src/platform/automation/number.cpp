/*
 * Holds a number either as decimal digits with a power of ten or as a double, and stores it as any
 * numeric VARIANT type or as text. From and Parse build the number; Store picks the target type
 * and goes through Scaled for integers, currency and DECIMAL, or through AsDouble for floats,
 * dates and booleans. The decimal form stays exact until one of these two rounds it. Most methods
 * therefore ask first whether m_binary is set.
 */
#include "platform/automation/number.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/automation/ole_date.h"

namespace vemo {
namespace {

// A currency counts ten-thousandths in a 64-bit integer: 1.5 is stored as 15000.
constexpr int kCurrencyScale = 4;
constexpr int kLargestDecimalScale = 28;
constexpr BYTE kDecimalNegative = 0x80;

}  // namespace

Number Number::FromScaled(Wide value, int scale) {
    Number number;
    number.m_negative = value < 0;
    number.m_exponent = -scale;
    // The digits come out last one first and are reversed below. With scale 2, -12345 becomes
    // "12345", exponent -2 and the sign. The 128-bit type leaves room to negate the smallest
    // 64-bit integer.
    for (Wide rest = value < 0 ? -value : value; rest != 0; rest /= 10) number.m_digits += char('0' + rest % 10);
    std::ranges::reverse(number.m_digits);
    return number;
}

Number Number::FromBinary(double value, int shownDigits) {
    Number number;
    number.m_binary = value;
    number.m_shownDigits = shownDigits;
    return number;
}

std::optional<Number> Number::From(const VARIANT& value) {
    switch (value.vt) {
        case VT_EMPTY: return Number();
        case VT_I1: return FromScaled(value.cVal, 0);
        case VT_UI1: return FromScaled(value.bVal, 0);
        case VT_I2:
        case VT_BOOL: return FromScaled(value.iVal, 0);
        case VT_UI2: return FromScaled(value.uiVal, 0);
        case VT_I4:
        case VT_INT: return FromScaled(value.lVal, 0);
        case VT_UI4:
        case VT_UINT: return FromScaled(value.ulVal, 0);
        case VT_I8: return FromScaled(value.llVal, 0);
        case VT_UI8: return FromScaled(value.ullVal, 0);
        case VT_CY: return FromScaled(value.cyVal.int64, kCurrencyScale);
        // A float shows 7 significant digits and a double 15, so that 0.1 reads as 0.1 and not as
        // its nearest binary value.
        case VT_R4: return FromBinary(value.fltVal, 7);
        case VT_R8:
        case VT_DATE: return FromBinary(value.dblVal, 15);
        case VT_DECIMAL: {
            // The 96-bit magnitude is kept apart from its sign, so it is joined first and negated
            // afterwards.
            const Wide magnitude = Wide(value.decVal.Hi32) << 64 | value.decVal.Lo64;
            return FromScaled(value.decVal.sign & kDecimalNegative ? -magnitude : magnitude, value.decVal.scale);
        }
        default: return std::nullopt;
    }
}

std::optional<Number> Number::Parse(StringView text, NumberSymbols symbols) {
    Number number;
    text = Trim(text);
    number.m_negative = Take(text, u'-');
    if (!number.m_negative) Take(text, u'+');

    bool anyDigit = false;
    for (bool inFraction = false; !text.empty(); text.remove_prefix(1)) {
        const char16_t c = text.front();
        if (IsDigit(c)) {
            anyDigit = true;
            // Leading zeros are dropped, but those in the fraction still move the exponent: "0.05"
            // becomes "5" with exponent -2.
            if (c != u'0' || !number.m_digits.empty()) number.m_digits += static_cast<char>(c);
            if (inFraction) --number.m_exponent;
        } else if (c == symbols.decimal && !inFraction) {
            // A group mark counts only after a digit and before the fraction, and the size of the
            // groups is not checked: "1,2,3" reads as 123. Any other character ends the loop and,
            // unless it begins an exponent, fails the parse.
            inFraction = true;
        } else if (c != symbols.group || inFraction || !anyDigit) {
            break;
        }
    }
    if (Take(text, u'e') || Take(text, u'E')) {
        // The value is added to what the fraction left: "1.5e3" has digits "15" and exponent -1 +
        // 3 = 2. The characters are checked only afterwards, so "1e" and "1e+" are still refused.
        number.m_exponent += AsLong(text);
        if (!Take(text, u'-')) Take(text, u'+');
        if (text.empty() || !std::ranges::all_of(text, IsDigit)) return std::nullopt;
        text = {};
    }
    return anyDigit && text.empty() ? std::optional(std::move(number)) : std::nullopt;
}

double Number::AsDouble() const {
    if (m_binary) return *m_binary;
    // Zero has no digits, so its text is "e0"; from_chars rejects that and leaves the magnitude at
    // 0.
    const std::string text = m_digits + 'e' + std::to_string(m_exponent);
    double magnitude = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), magnitude).ec == std::errc::result_out_of_range) {
        // from_chars reports too large and too small alike, so the place of the decimal point
        // tells them apart: "1e400" gives infinity and "1e-400" gives 0.
        magnitude = std::ssize(m_digits) + m_exponent > 0 ? HUGE_VAL : 0;
    }
    return m_negative ? -magnitude : magnitude;
}

std::optional<Number::Wide> Number::Scaled(int scale) const {
    constexpr int kMostDigits = 30;
    if (m_binary) {
        const double rounded = std::nearbyint(*m_binary * std::pow(10.0, scale));
        // The comparison is false for NaN as well, so neither NaN nor infinity reaches the cast.
        return std::abs(rounded) < 1e30 ? std::optional(static_cast<Wide>(rounded)) : std::nullopt;
    }
    const LONGLONG length = std::ssize(m_digits);
    // The count of digits that the scaled integer has. For 1.25 at scale 1 it is 3 - 2 + 1 = 2, so
    // "12" is kept and the "5" is rounded.
    const LONGLONG whole = length + m_exponent + scale;
    // Zero is answered before the limit below, since it fits whatever its exponent. A negative
    // count means less than a tenth of a unit, which rounds to 0.
    if (length == 0 || whole < 0) return 0;
    if (whole > kMostDigits) return std::nullopt;

    Wide value = 0;
    for (LONGLONG i = 0; i < whole; ++i) value = value * 10 + (i < length ? m_digits[i] - '0' : 0);
    if (whole < length && m_digits[whole] >= '5') {
        // An exact half goes to the even neighbour: 12|5 stays 12, while 13|5 becomes 14. A later
        // digit other than 0 makes it more than half, and it rounds up.
        const bool tie = m_digits[whole] == '5' && m_digits.find_first_not_of('0', whole + 1) == std::string::npos;
        value += tie ? value % 2 : 1;
    }
    return m_negative ? -value : value;
}

template <class T>
HRESULT Number::StoreInteger(T& target, int scale) const {
    const auto value = Scaled(scale);
    // The range is checked after rounding: 255.4 fits VT_UI1 as 255, but 255.5 rounds to 256 and
    // overflows.
    if (!value || *value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max())
        return DISP_E_OVERFLOW;
    target = static_cast<T>(*value);
    return S_OK;
}

HRESULT Number::StoreDecimal(VARIANT& target) const {
    if (m_binary) {
        // Goes through the shown digits, so the double 0.1 becomes exactly 1 at scale 1. Infinity
        // and NaN print as words that Parse refuses, and so end as an overflow.
        const auto shown = Parse(Text({}), {});
        return shown ? shown->StoreDecimal(target) : DISP_E_OVERFLOW;
    }
    // Gives up decimals one at a time until the value fits 96 bits. 7.9999999999999999999999999999
    // is too large at scale 28 and becomes 8 at scale 27. Each try rounds the original digits
    // again, so no rounding builds on another.
    for (auto scale = static_cast<int>(std::clamp<LONGLONG>(-m_exponent, 0, kLargestDecimalScale)); scale >= 0;
         --scale) {
        const auto value = Scaled(scale);
        // No value becomes -1, whose upper bits are set, so the next test skips it like one that
        // is too large.
        const Wide magnitude = !value ? -1 : *value < 0 ? -*value : *value;
        if (magnitude >> 96 != 0) continue;
        // A DECIMAL overlies the whole VARIANT, type field included, so the type must be set after
        // this, as VariantChangeTypeEx does.
        target.decVal = {0, BYTE(scale), *value < 0 ? kDecimalNegative : BYTE(0), ULONG(magnitude >> 64),
                         ULONGLONG(magnitude)};
        return S_OK;
    }
    return DISP_E_OVERFLOW;
}

HRESULT Number::Store(VARTYPE type, VARIANT& target) const {
    switch (type) {
        case VT_I1: return StoreInteger(target.cVal);
        case VT_UI1: return StoreInteger(target.bVal);
        case VT_I2: return StoreInteger(target.iVal);
        case VT_UI2: return StoreInteger(target.uiVal);
        case VT_I4:
        case VT_INT: return StoreInteger(target.lVal);
        case VT_UI4:
        case VT_UINT: return StoreInteger(target.ulVal);
        case VT_I8: return StoreInteger(target.llVal);
        case VT_UI8: return StoreInteger(target.ullVal);
        case VT_CY: return StoreInteger(target.cyVal.int64, kCurrencyScale);
        case VT_DECIMAL: return StoreDecimal(target);
        case VT_BOOL: target.boolVal = ToVariantBool(AsDouble() != 0); return S_OK;
        case VT_DATE: target.date = AsDouble(); return IsValidDate(target.date) ? S_OK : DISP_E_OVERFLOW;
        // An infinity that was already a double passes through; one that comes from digits too
        // large for a double is an overflow.
        case VT_R8: target.dblVal = AsDouble(); return !m_binary && std::isinf(target.dblVal) ? DISP_E_OVERFLOW : S_OK;
        case VT_R4: {
            // The text of the largest float, cut to seven digits, still reads as a float.
            const double value = AsDouble();
            // The bound lies halfway between the largest float and the next power of two. Values
            // below it but above FLT_MAX are clamped to FLT_MAX.
            if (std::abs(value) >= 0x1.ffffffp127) return DISP_E_OVERFLOW;
            target.fltVal = static_cast<float>(std::clamp<double>(value, -FLT_MAX, FLT_MAX));
            return S_OK;
        }
        default: return DISP_E_TYPEMISMATCH;
    }
}

String Number::Text(NumberSymbols symbols) const {
    std::string text;
    if (m_binary) {
        char buffer[32];
        const double value = *m_binary + 0.0;  // Turns -0 into 0.
        text.assign(buffer,
                    std::to_chars(buffer, std::end(buffer), value, std::chars_format::general, m_shownDigits).ptr);
    } else {
        // Needs an exponent of 0 or less, which From ensures; a parsed number such as "1e3" does
        // not meet this.
        const auto decimals = static_cast<std::size_t>(-m_exponent);
        text = m_digits;
        // Pads so that a digit stands before the point: "5" with exponent -2 becomes "005" and
        // then "0.05".
        if (text.size() <= decimals) text.insert(0, decimals + 1 - text.size(), '0');
        text.insert(text.size() - decimals, 1, '.');
        // The point is already in place and stops the erasure, so "100." keeps its zeros and only
        // "1.5000" is shortened.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.ends_with('.')) text.pop_back();
        if (m_negative) text.insert(0, 1, '-');
    }
    String result = MakeUpper(ToUtf16(text));
    std::ranges::replace(result, u'.', symbols.decimal);
    return result;
}

}  // namespace vemo
