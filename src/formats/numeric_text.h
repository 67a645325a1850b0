// Plain numbers in the user's locale: what `NumericFormat` and the formats that extend it have in common.
#pragma once

#include "formats/decimal.h"
#include "vemo/formats.h"

namespace vemo {

inline constexpr LONG kMostRoundingDigits = 15;

/// In the order of the stored form. A loaded field may hold any value.
struct NumericSettings {
    vemoRoundingOption rounding = vemoRoundNumberOfDecimals;
    LONG roundingValue = 6;
    vemoAlignmentOption alignment = vemoAlignLeft;
    LONG width = 12;
    VARIANT_BOOL useSeparator = VARIANT_FALSE;
    VARIANT_BOOL zeroPad = VARIANT_FALSE;
    VARIANT_BOOL showPlus = VARIANT_FALSE;
    String suffix;

    int Digits() const noexcept { return std::clamp(roundingValue, 0, kMostRoundingDigits); }
};

/// False for NaN and above 2^53, where texts do not depend on the settings.
bool IsOrdinaryNumber(double value) noexcept;

/// An ordinary number as the settings round it.
Decimal Rounded(double value, const NumericSettings& settings) noexcept;

String NumericText(double value, const NumericSettings& settings = {});

/// A finite value, rounded to significant digits and raised by one unit of the last.
double NextSignificant(double value, int digits) noexcept;

}  // namespace vemo
