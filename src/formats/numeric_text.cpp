#include "formats/numeric_text.h"

#include <cmath>

#include "formats/plain_number.h"
#include "hubkit/string_table.h"
#include "platform/nls/product_locale.h"

namespace vemo {
namespace {

// Hosts' labels show what lies below the first as 0, and what lies above the second as "%e" without a suffix.
constexpr double kSmallestShown = 1e-9;
constexpr double kLargestOrdinary = 0x1p53;
constexpr int kDecimalsOfHugeNumbers = 6;

int DecimalsShown(const Decimal& number, const NumericSettings& settings) noexcept {
    if (!settings.zeroPad) return number.Decimals();
    if (settings.rounding == vemoRoundNumberOfDecimals) return settings.Digits();
    return std::max(settings.Digits() - (number.IsZero() ? 1 : number.Point()), 0);
}

void AppendSigned(String& text, const Decimal& number, const NumericSettings& settings) {
    const NumberLayout& layout = Locale::User().Numbers();
    const bool signLast = VEMOLocale::IsCoordinateRightToLeft();
    if (number.IsNegative() && !signLast) text += layout.negativePrefix;
    number.AppendTo(text, layout, DecimalsShown(number, settings), settings.useSeparator);
    if (number.IsNegative()) text += signLast ? layout.negativeSign : layout.negativeSuffix;
}

void RightAlign(String& text, LONG width) {
    if (width > kLongestNumberText) throw std::bad_alloc();
    if (width > std::ssize(text)) text.insert(0, width - text.size(), u' ');
}

}  // namespace

bool IsOrdinaryNumber(double value) noexcept { return std::abs(value) <= kLargestOrdinary; }

Decimal Rounded(double value, const NumericSettings& settings) noexcept {
    Decimal number(std::abs(value) < kSmallestShown ? 0 : value);
    // No significant digits means a whole number: that is how `ScaleFormat` turns decimals off.
    const bool significant = settings.rounding != vemoRoundNumberOfDecimals && settings.Digits() > 0;
    return significant ? number.RoundToDigits(settings.Digits()) : number.RoundToDecimals(settings.Digits());
}

String NumericText(double value, const NumericSettings& settings) {
    if (std::isnan(value)) return String(LoadString(StringId::NullValue));
    if (!IsOrdinaryNumber(value)) return ExponentText(value, kDecimalsOfHugeNumbers, VEMOLocale::RuntimeDecimalPoint());

    String text;
    const bool byDecimals = settings.rounding == vemoRoundNumberOfDecimals;
    if (byDecimals || settings.rounding == vemoRoundNumberOfSignificantDigits) {
        const Decimal number = Rounded(value, settings);
        if (settings.showPlus && value >= kSmallestShown && (byDecimals || !number.IsZero())) text += u'+';
        AppendSigned(text, number, settings);
        if (settings.alignment == vemoAlignRight) RightAlign(text, settings.width);
    }
    // An unknown rounding option leaves only the blank and the suffix: hosts that store one have always shown so.
    if (!settings.suffix.empty()) text.append(u" ").append(settings.suffix);
    return text;
}

double NextSignificant(double value, int digits) noexcept {
    if (digits == 0) return value + 1;
    // A small value gives up digits, so that its step does not fall far below what can be shown.
    constexpr int kFinestPlace = 9;
    const int exponent = value == 0 ? 0 : static_cast<int>(std::log10(std::abs(value)));
    if (digits - exponent >= kFinestPlace && exponent < 0 && digits + exponent > 0) digits += exponent;

    const Decimal number = Decimal(value).RoundToDigits(digits);
    const double units = std::copysign(number.Leading(digits), value) + 1;
    const int decimals = digits - number.Point();
    return decimals >= 0 ? units / std::pow(10.0, decimals) : units * std::pow(10.0, -decimals);
}

}  // namespace vemo
