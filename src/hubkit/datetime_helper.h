// OLE dates over the years 1 to 9999, which reach further back than the platform's.
#pragma once

#include <optional>

#include "vemo/time.h"

namespace vemo {

namespace DatetimeHelper {

/// To the nearest millisecond. Nothing for NaN and outside the years.
std::optional<SYSTEMTIME> FromOADate(DATE date) noexcept;
/// Nothing unless the fields are a Gregorian date and time of those years.
std::optional<DATE> ToOADate(const SYSTEMTIME& fields) noexcept;

/// The date some minutes later, to the nearest millisecond.
DATE OffsetTimestamp(DATE date, SHORT minutes) noexcept;

}  // namespace DatetimeHelper

namespace GeneralUtilities {

/// Milliseconds since 1970-01-01; nothing for a time that has no finite OLE date.
std::optional<double> GetJSONTime(ITime& time) noexcept;

}  // namespace GeneralUtilities

}  // namespace vemo
