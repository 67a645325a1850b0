// The arithmetic of DATE, whose fraction counts forward from midnight also before day 0.
#pragma once

#include <chrono>
#include <optional>

#include "platform/service.h"

namespace vemo {

using MillisecondTime = std::chrono::sys_time<std::chrono::milliseconds>;

/// The leap year rule, for any year.
constexpr bool HasGregorianLeapDay(LONGLONG year) noexcept {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

/// Whether a date lies in the years 100 to 9999. NaN does not.
constexpr bool IsValidDate(DATE date) noexcept { return date > -657435.0 && date < 2958466.0; }

/// The nearest millisecond; nothing for a date that is not valid.
VEMO_PLATFORM_SERVICE std::optional<MillisecondTime> DateToTimePoint(DATE date) noexcept;
VEMO_PLATFORM_SERVICE DATE TimePointToDate(MillisecondTime time) noexcept;

/// Between a time point and its calendar fields. Fields out of range give nothing; the day of the week is not read.
VEMO_PLATFORM_SERVICE SYSTEMTIME ToSystemTime(MillisecondTime time) noexcept;
VEMO_PLATFORM_SERVICE std::optional<MillisecondTime> FromSystemTime(const SYSTEMTIME& time) noexcept;

}  // namespace vemo
