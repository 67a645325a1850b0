// The numeric side of VariantChangeTypeEx: every number passes through one form on its way to another type.
#pragma once

#include <optional>

#include "platform/text/text.h"
#include "vemo/platform/automation.h"

namespace vemo {

struct NumberSymbols {
    char16_t decimal = u'.';
    char16_t group = u',';
};

/// A decimal number, exact when it came from text, an integer, a currency or a DECIMAL.
class Number {
public:
    /// Nothing when the type is not numeric. Empty is 0 and true is -1.
    static std::optional<Number> From(const VARIANT& value);

    /// Reads blanks, a sign, grouped digits, a fraction and an exponent; nothing when the text holds anything else.
    static std::optional<Number> Parse(StringView text, NumberSymbols symbols);

    /// Fills an empty `target`. DISP_E_OVERFLOW when the number does not fit; DISP_E_TYPEMISMATCH for other types.
    HRESULT Store(VARTYPE type, VARIANT& target) const;

    String Text(NumberSymbols symbols) const;

private:
    __extension__ using Wide = __int128;

    static Number FromScaled(Wide value, int scale);
    static Number FromBinary(double value, int shownDigits);

    double AsDouble() const;
    /// The number times ten to the power `scale`, rounded half to even; nothing beyond 30 digits.
    std::optional<Wide> Scaled(int scale) const;
    HRESULT StoreDecimal(VARIANT& target) const;
    template <class T>
    HRESULT StoreInteger(T& target, int scale = 0) const;

    std::optional<double> m_binary;  ///< Set for a float, double or date; the digits are then not used.
    int m_shownDigits = 0;           ///< The significant digits of a binary number's text.
    bool m_negative = false;
    std::string m_digits;  ///< Without leading zeros; empty for zero.
    LONGLONG m_exponent = 0;
};

}  // namespace vemo
