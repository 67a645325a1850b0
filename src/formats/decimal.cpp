/*
 * Turns a double into its shortest decimal digits, rounds those digits and writes them with a
 * locale's separators. The digits are read as 0.d1d2d3 times ten to the power m_point, so 123.4 is
 * 1234 with m_point 3. Rounding changes digits and point in place, and AppendTo can pad freely
 * because DigitAt gives 0 outside the stored digits.
 */
#include "formats/decimal.h"

#include <charconv>
#include <cmath>

namespace vemo {

Decimal::Decimal(double value) noexcept : m_negative(value < 0) {
    if (value == 0) return;
    char text[32];
    const char* end = std::to_chars(text, std::end(text), std::abs(value), std::chars_format::scientific).ptr;
    const char* at = text;
    int count = 0;
    for (; *at != 'e'; ++at) {
        if (*at != '.') m_digits[count++] = *at;
    }
    m_count = count;
    int exponent = 0;
    std::from_chars(at + 2, end, exponent);
    m_point = (at[1] == '-' ? -exponent : exponent) + 1;
}

Decimal& Decimal::RoundToDigits(int digits) noexcept {
    if (digits >= m_count) return *this;
    const bool up = DigitAt(digits) >= u'5';
    m_count = std::max(digits, 0);
    while (m_count > 0 && m_digits[m_count - 1] == (up ? '9' : '0')) --m_count;
    if (m_count > 0) {
        if (up) ++m_digits[m_count - 1];
    } else if (up) {
        // The digits kept were nines, or none were kept, so the carry makes a new first digit:
        // 9.99 to one decimal becomes the digit 1 with m_point 2, which is 10.
        m_digits[m_count++] = '1';
        ++m_point;
    } else {
        m_point = 0;
    }
    return *this;
}

double Decimal::Leading(int count) const noexcept {
    double number = 0;
    for (int i = 0; i < count; ++i) number = number * 10 + (DigitAt(i) - u'0');
    return number;
}

void Decimal::AppendTo(String& text, const NumberLayout& layout, int decimals, bool grouped) const {
    const int whole = std::max(m_point, 1);
    const bool hasGroups = grouped && layout.firstGroupSize > 0 && whole > layout.firstGroupSize;
    // Rounds up the digits left of the first group: 7 whole digits in threes give (7 - 3 - 1) / 3
    // + 1 = 2 separators.
    int groups = hasGroups ? (whole - layout.firstGroupSize - 1) / layout.otherGroupSize + 1 : 0;
    text.append(whole + groups * layout.group.size() + (decimals > 0 ? layout.decimal.size() + decimals : 0), u'0');

    // From the right, where the groups are counted from.
    char16_t* out = text.data() + text.size();
    int next = m_point + decimals;
    const auto putDigits = [&](int count) {
        while (count-- > 0) *--out = DigitAt(--next);
    };
    const auto putSeparator = [&](StringView separator) {
        for (std::size_t i = separator.size(); i-- > 0;) *--out = separator[i];
    };
    putDigits(decimals);
    if (decimals > 0) putSeparator(layout.decimal);
    for (int size = layout.firstGroupSize; groups-- > 0; size = layout.otherGroupSize) {
        putDigits(size);
        putSeparator(layout.group);
    }
    // Writes the leading group. Below 1 no digit is left, and the 0 that the text was filled with
    // stands before the point.
    putDigits(next);
}

}  // namespace vemo
