#pragma once

#include "formats/scale_settings.h"

namespace vemo {

/// One of these precedes a verbal scale in a right-to-left locale, whose words are never reversed.
inline constexpr char16_t kLeftToRightOverride = 0x202D;
inline constexpr char16_t kRightToLeftOverride = 0x202E;

/// The ground length, in map units, that the page value stands for.
double MapValue(double scale, const ScaleSettings& settings) noexcept;

/// Appends the text of a scale. E_FAIL for an unknown format; a failure of `number` is passed on.
HRESULT WriteScale(double scale, const ScaleSettings& settings, INumberFormat& number, String& text);

}  // namespace vemo
