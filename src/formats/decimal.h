#pragma once

#include <array>

#include "platform/nls/locale.h"

namespace vemo {

/// The shortest decimal digits that stand for a finite double. Rounding these, and not the binary value, is what
/// makes 2.675 show as 2.68.
class Decimal {
public:
    explicit Decimal(double value) noexcept;

    /// Both round half away from zero. Negative decimals round to tens, hundreds and so on.
    Decimal& RoundToDecimals(int decimals) noexcept { return RoundToDigits(m_point + decimals); }
    Decimal& RoundToDigits(int digits) noexcept;

    bool IsZero() const noexcept { return m_count == 0; }
    /// Zero has no sign.
    bool IsNegative() const noexcept { return m_negative && !IsZero(); }

    /// The digits before the point: 3 for 123.4, 0 for 0.5 and for 0, -1 for 0.05.
    int Point() const noexcept { return m_point; }
    /// The digits after the point, without trailing zeros.
    int Decimals() const noexcept { return std::max(m_count - m_point, 0); }
    /// The first `count` digits as a whole number.
    double Leading(int count) const noexcept;

    /// Appends the magnitude, padded with zeros or cut to `decimals`.
    void AppendTo(String& text, const NumberLayout& layout, int decimals, bool grouped) const;
    static constexpr bool kGrouped = true;

private:
    char16_t DigitAt(int index) const noexcept { return index >= 0 && index < m_count ? m_digits[index] : u'0'; }

    std::array<char, 17> m_digits{};  ///< Neither the first nor the last is a zero.
    int m_count = 0;
    int m_point = 0;
    bool m_negative;
};

}  // namespace vemo
