#include "hubkit/string_to_value.h"

#include "platform/nls/product_locale.h"

namespace vemo {
namespace {

/// What a locale without a country may write in place of a currency sign.
constexpr StringView kNoCurrency = u"XXX";

constexpr bool IsBlank(char16_t c) noexcept { return IsAsciiSpace(c) || c == u'\u00A0' || c == u'\u202F'; }

constexpr bool IsDirectionMark(char16_t c) noexcept {
    return c == u'\u061C' || c == u'\u200E' || c == u'\u200F' || (c >= u'\u202A' && c <= u'\u202E');
}

constexpr bool IsCurrencySign(char16_t c) noexcept {
    constexpr StringView kOutsideTheirBlock = u"$¢£¤¥֏৳฿៛\u060B\uFDFC￠￡￥￦";
    return (c >= u'\u20A0' && c <= u'\u20CF') || kOutsideTheirBlock.find(c) != StringView::npos;
}

class NumberReader {
public:
    NumberReader(StringView text, char16_t decimal, char16_t negative, char16_t group)
        : m_rest(text), m_negative(negative) {
        const NumberLayout& layout = m_user.Numbers();
        m_decimal = decimal ? decimal : layout.decimal.front();
        m_group = group ? group : layout.group.front();
        // Where the user's group separator is the decimal one, the two have changed places.
        if (m_group == m_decimal) m_group = layout.decimal.front();
    }

    double Read() {
        SkipPadding();
        bool negative = IsMinus(Peek());
        if (negative || Peek() == u'+') {
            m_rest.remove_prefix(1);
            SkipPadding();
        }
        if (AtExponentNotation()) m_decimal = Peek(1);
        if (!ReadMantissa()) return 0;
        Take(ExponentLength(0));
        SkipPadding();
        // A minus before more digits joins two numbers, as in a date or a range.
        negative = negative || (IsMinus(Peek()) && !IsDigit(Peek(1)));
        const double magnitude = AsDouble(m_plain);
        return negative && magnitude != 0 ? -magnitude : magnitude;
    }

private:
    char16_t Peek(std::size_t ahead = 0) const noexcept { return ahead < m_rest.size() ? m_rest[ahead] : 0; }
    bool IsMinus(char16_t c) const noexcept { return c == u'-' || c == u'\u2212' || (c != 0 && c == m_negative); }
    bool IsGroup(char16_t c) const noexcept { return c == m_group || (IsBlank(m_group) && IsBlank(c)); }

    std::size_t EndOfDigits(std::size_t at) const noexcept {
        while (IsDigit(Peek(at))) ++at;
        return at;
    }

    /// 0 unless digits follow the letter.
    std::size_t ExponentLength(std::size_t at) const noexcept {
        const std::size_t digits = at + (Peek(at + 1) == u'+' || Peek(at + 1) == u'-' ? 2 : 1);
        return (Peek(at) == u'e' || Peek(at) == u'E') && IsDigit(Peek(digits)) ? EndOfDigits(digits) - at : 0;
    }

    /// Huge numbers are written as "1.000000e+17" in every locale, also in one that groups digits with that point.
    bool AtExponentNotation() const noexcept {
        return IsDigit(Peek()) && Peek(1) == VEMOLocale::RuntimeDecimalPoint() && ExponentLength(EndOfDigits(2)) > 0;
    }

    std::size_t PaddingLength() const {
        const char16_t c = Peek();
        if (c == 0 || IsDigit(c) || c == m_decimal || IsMinus(c)) return 0;
        if (IsBlank(c) || IsDirectionMark(c)) return 1;
        for (const Locale* locale : {&m_user, &VEMOLocale::Product()}) {
            const String& symbol = locale->Numbers().currencySymbol;
            if (!symbol.empty() && m_rest.starts_with(symbol)) return symbol.size();
        }
        if (m_rest.starts_with(kNoCurrency)) return kNoCurrency.size();
        return IsCurrencySign(c) ? 1 : 0;
    }

    void SkipPadding() {
        while (const std::size_t length = PaddingLength()) m_rest.remove_prefix(length);
    }

    void Take(std::size_t count) {
        m_plain += m_rest.substr(0, count);
        m_rest.remove_prefix(count);
    }

    bool TakeDigits() {
        const std::size_t count = EndOfDigits(0);
        Take(count);
        return count > 0;
    }

    bool ReadMantissa() {
        const bool whole = TakeDigits();
        while (whole && Peek() != m_decimal && IsGroup(Peek()) && IsDigit(Peek(1))) {
            m_rest.remove_prefix(1);
            TakeDigits();
        }
        if (Peek() != m_decimal) return whole;
        m_rest.remove_prefix(1);
        m_plain += u'.';
        return TakeDigits() || whole;
    }

    const Locale& m_user = Locale::User();
    StringView m_rest;
    char16_t m_negative;
    char16_t m_decimal;
    char16_t m_group;
    String m_plain;  ///< The magnitude as `AsDouble` reads it.
};

}  // namespace

double StringToValue(StringView text, char16_t decimal, char16_t negative, char16_t group) {
    return NumberReader(text, decimal, negative, group).Read();
}

}  // namespace vemo
