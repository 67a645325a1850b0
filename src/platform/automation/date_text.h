// The date side of VariantChangeTypeEx: Gregorian dates as the people of a locale write them.
#pragma once

#include <optional>

#include "platform/nls/locale.h"

namespace vemo {

/// The short date and the time, to the second. Midnight is left out, and so is day 0. Nothing for an invalid date.
std::optional<String> DateToText(DATE date, const Locale& locale);

/// Reads a date, a time or both. The date's numbers are in the locale's order unless the year comes first or only
/// another order makes a date; its month may be a name, the locale's or the English one. A year of two digits lies in
/// 1950 to 2049, and a missing one is this year.
std::optional<DATE> DateFromText(StringView text, const Locale& locale);

}  // namespace vemo
