#include "formats/currency_format.h"

#include <cmath>

#include "formats/decimal.h"
#include "hubkit/string_to_value.h"
#include "platform/nls/product_locale.h"

namespace vemo {

HRESULT CurrencyFormat::ValueToString(double value, BSTR* text) noexcept try {
    constexpr std::size_t kLongestAmount = 126;
    RETURN_IF_NULL(text);
    if (!std::isfinite(value)) return E_FAIL;
    const NumberLayout& layout = Locale::User().Currency();
    const Decimal number = Decimal(value).RoundToDecimals(layout.fractionDigits);
    String amount = number.IsNegative() ? layout.negativePrefix : layout.positivePrefix;
    number.AppendTo(amount, layout, layout.fractionDigits, Decimal::kGrouped);
    amount += number.IsNegative() ? layout.negativeSuffix : layout.positiveSuffix;
    return amount.size() <= kLongestAmount ? CopyOut(amount, text) : E_FAIL;
}
CATCH_RETURN

// Reads in the product locale although it writes in the user's: amounts stored as text were written in the product's.
// Like every format but the direction's, it answers S_OK whatever the text.
HRESULT CurrencyFormat::StringToValue(BSTR text, double* value) noexcept try {
    const NumberLayout& layout = VEMOLocale::Product().Currency();
    const char16_t negative = layout.negativePrefix.starts_with(u'(') ? u'(' : layout.negativeSign[0];
    return CopyOut(vemo::StringToValue(ViewToNul(text), layout.decimal.front(), negative, layout.group.front()), value);
}
CATCH_RETURN

// Steps by the product locale's smallest unit, as it reads: hosts step an amount read back from its stored text.
HRESULT CurrencyFormat::Increment(double value, double* next) noexcept try {
    return CopyOut(value + std::pow(10.0, -VEMOLocale::Product().Currency().fractionDigits), next);
}
CATCH_RETURN

}  // namespace vemo
