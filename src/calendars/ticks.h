// Time as 100-nanosecond ticks from 0001-01-01 of the proleptic Gregorian calendar, whose day number is 0.
#pragma once

#include <algorithm>
#include <array>

#include "platform/automation/ole_date.h"
#include "vemo/platform/types.h"

namespace vemo::DateTimeSupport {

inline constexpr LONGLONG kTicksPerMillisecond = 10'000;
inline constexpr LONGLONG kTicksPerSecond = 1'000 * kTicksPerMillisecond;
inline constexpr LONGLONG kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr LONGLONG kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr LONGLONG kTicksPerDay = 24 * kTicksPerHour;

inline constexpr int kLastYear = 9999;
inline constexpr int kLastDayNumber = 3'652'058;
inline constexpr LONGLONG kMaxTicks = (kLastDayNumber + 1) * kTicksPerDay - 1;

/// A count of ticks. The two top bits of a stored count say what kind of time it is; they are dropped on the way in.
class TickValue {
public:
    constexpr TickValue(ULONGLONG bits = 0) noexcept : m_ticks(static_cast<LONGLONG>(bits & ~0ULL >> 2)) {}
    constexpr operator LONGLONG() const noexcept { return m_ticks; }

    constexpr int DayNumber() const noexcept { return static_cast<int>(m_ticks / kTicksPerDay); }
    constexpr LONGLONG TimeOfDay() const noexcept { return m_ticks % kTicksPerDay; }
    /// 0 is Sunday.
    constexpr int DayOfWeek() const noexcept { return (DayNumber() + 1) % 7; }
    constexpr int Hour() const noexcept { return static_cast<int>(m_ticks / kTicksPerHour % 24); }
    constexpr int Minute() const noexcept { return static_cast<int>(m_ticks / kTicksPerMinute % 60); }
    constexpr int Second() const noexcept { return static_cast<int>(m_ticks / kTicksPerSecond % 60); }
    constexpr int Millisecond() const noexcept { return static_cast<int>(m_ticks / kTicksPerMillisecond % 1000); }

private:
    LONGLONG m_ticks;
};

struct DateTimeValue {
    TickValue Ticks;
    SHORT OffsetMinutes = 0;  ///< From UTC. It is only ever printed.
};

/// A date of some calendar. Everything counts from 1.
struct CalendarDate {
    int year;
    int month;
    int day;
    int dayOfYear;
};

/// A date and time as a caller gives them: any field may be out of range.
struct DateTimeParts {
    int year;
    int month;
    int day;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    constexpr bool HasValidTime() const noexcept {
        return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
    }
};

/// The days before each month, and last the days of the year.
using MonthTable = std::array<int, 13>;
inline constexpr MonthTable kCommonYearMonths{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
inline constexpr MonthTable kLeapYearMonths{0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

constexpr const MonthTable& SolarMonths(bool leap) noexcept { return leap ? kLeapYearMonths : kCommonYearMonths; }

/// 0 for a month outside 1 to 12.
constexpr int MonthLength(const MonthTable& months, int month) noexcept {
    return month >= 1 && month <= 12 ? months[month] - months[month - 1] : 0;
}

/// The date that lies `daysIntoYear` after the first day of `year`.
constexpr CalendarDate DateInYear(const MonthTable& months, int year, int daysIntoYear) noexcept {
    int month = daysIntoYear / 32 + 1;
    while (month < 12 && daysIntoYear >= months[month]) ++month;
    return {year, month, daysIntoYear - months[month - 1] + 1, daysIntoYear + 1};
}

constexpr bool IsGregorianYear(LONGLONG year) noexcept { return year >= 1 && year <= kLastYear; }
constexpr bool IsGregorianLeapYear(LONGLONG year) noexcept {
    return IsGregorianYear(year) && HasGregorianLeapDay(year);
}

constexpr LONGLONG FloorDivide(LONGLONG number, LONGLONG positive) noexcept {
    return number / positive - (number % positive < 0 ? 1 : 0);
}

constexpr int Saturate(LONGLONG number) noexcept {
    return static_cast<int>(std::clamp<LONGLONG>(number, INT32_MIN, INT32_MAX));
}

/// For any year and day, and a month from 1 to 12.
constexpr LONGLONG GregorianDayNumber(LONGLONG year, int month, int day) noexcept {
    const LONGLONG before = year - 1;
    return before * 365 + FloorDivide(before, 4) - FloorDivide(before, 100) + FloorDivide(before, 400) +
           SolarMonths(HasGregorianLeapDay(year))[month - 1] + day - 1;
}

/// The midnight that starts a Gregorian date; 0, as for 0001-01-01, when there is no such date.
constexpr LONGLONG DateToTicks(LONGLONG year, int month, int day) noexcept {
    const bool valid =
        IsGregorianYear(year) && day >= 1 && day <= MonthLength(SolarMonths(HasGregorianLeapDay(year)), month);
    return valid ? GregorianDayNumber(year, month, day) * kTicksPerDay : 0;
}

/// Gregorian. An invalid date or time counts as none; the milliseconds always count, but not to before tick 0.
DateTimeValue TicksFromParts(const DateTimeParts& parts) noexcept;

/// A day and any number of ticks from its start, or the time fields of `parts`, held within the range of ticks.
DateTimeValue ClampedTicks(LONGLONG dayNumber, LONGLONG ticks) noexcept;
DateTimeValue ClampedTicks(LONGLONG dayNumber, const DateTimeParts& parts) noexcept;

/// The Gregorian date.
CalendarDate GetDateParts(TickValue ticks) noexcept;
SYSTEMTIME TicksToSystemTime(TickValue ticks) noexcept;

/// To the nearest millisecond, and held within the range of ticks. NaN is tick 0.
TickValue OADateToTicks(DATE date) noexcept;
/// A time on 0001-01-01 stands for a bare time of day, and lands on day 0 of `DATE`.
DATE TicksToOADate(TickValue ticks) noexcept;

}  // namespace vemo::DateTimeSupport
