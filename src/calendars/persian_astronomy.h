// The sun's position, as far as the Persian new year needs it. The method and its constants are those of Reingold and
// Dershowitz, "Calendrical Calculations". A moment is a day number whose fraction is the time of day.
#pragma once

#include "vemo/platform/types.h"

namespace vemo::DateTimeSupport {

inline constexpr double kMeanTropicalYear = 365.242189;

/// The day number of the new year before a day that is well inside a year: the first day whose apparent noon at 52.5°
/// east follows the March equinox.
LONGLONG PersianNewYearOnOrBefore(LONGLONG dayNumber) noexcept;

}  // namespace vemo::DateTimeSupport
