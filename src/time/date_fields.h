// The calendar of `Time`. Leap years follow the Julian rule up to 1582, but day numbers are always Gregorian, so
// 1500-02-29 is valid and has the day number of 1500-03-01. Stored times rely on that.
#pragma once

#include "time/span.h"

namespace vemo {

inline constexpr _WKSDateTime kFirstMoment{1, 1, 1, 0, 0, 0, 0};

/// Fields as a parser or a sum gives them: any may be out of range.
struct LooseFields {
    LONGLONG year = 1;
    LONGLONG month = 1;
    LONGLONG day = 1;
    LONGLONG hour = 0;
    LONGLONG minute = 0;
    LONGLONG second = 0;
    ULONG nanosecond = 0;

    static LooseFields Of(const _WKSDateTime& t) noexcept {
        return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.nanosecond};
    }

    /// Nothing unless they are a valid date and time.
    std::optional<_WKSDateTime> Validated() const noexcept;
};

/// 0 for a month outside 1 to 12.
int DaysInMonth(LONGLONG year, LONGLONG month) noexcept;
inline bool IsValidDateTime(const _WKSDateTime& time) noexcept { return LooseFields::Of(time).Validated().has_value(); }

LONG JulianDayNumber(const _WKSDateTime& time) noexcept;
/// False, with `time` unchanged, for a day outside the range.
bool SetJulianDayNumber(_WKSDateTime& time, Nanoseconds day) noexcept;

LONGLONG TimeOfDay(const _WKSDateTime& time) noexcept;
/// The nanoseconds must be those of one day.
void SetTimeOfDay(_WKSDateTime& time, LONGLONG nanoseconds) noexcept;

/// Since the start of day number 0.
inline Nanoseconds MomentOf(const _WKSDateTime& time) noexcept {
    return Nanoseconds(JulianDayNumber(time)) * kNanosecondsPerDay + TimeOfDay(time);
}

/// Nothing when the result is out of range.
std::optional<_WKSDateTime> AddTimeSpan(_WKSDateTime time, Nanoseconds span) noexcept;

struct MonthRules {
    bool keepEndOfMonth;
    bool spillIntoNextMonth;
};
std::optional<_WKSDateTime> AddWholeMonths(const _WKSDateTime& time, LONGLONG months, MonthRules rules,
                                           bool& dayAdjusted) noexcept;

/// Days of the week count from 1, Sunday.
int DayOfYear(const _WKSDateTime& time) noexcept;
int WeekOfMonth(const _WKSDateTime& time, int firstDayOfWeek) noexcept;
int WeekOfYear(const _WKSDateTime& time, int firstDayOfWeek) noexcept;

/// The milliseconds are rounded, but never up to a whole second. A negative year becomes one above 32767.
SYSTEMTIME SystemTimeOf(const _WKSDateTime& time) noexcept;
_WKSDateTime FieldsOf(const SYSTEMTIME& time) noexcept;

}  // namespace vemo
