// Time as 100-nanosecond ticks from 0001-01-01 of the proleptic Gregorian calendar, whose day number is 0.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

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
        // One test for the three fields, without a branch for each.
        return (static_cast<unsigned>(hour) < 24) & (static_cast<unsigned>(minute) < 60) &
               (static_cast<unsigned>(second) < 60);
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

/// By month from 1 to 12: the days of the month in a common year, and the days from 1 March to its start, with January
/// and February counted as the last months of the year before.
inline constexpr std::array<std::uint8_t, 13> kCommonMonthLengths{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
inline constexpr std::array<std::uint16_t, 13> kDaysFromMarch{0, 306, 337, 0, 31, 61, 92, 122, 153, 184, 214, 245, 275};

/// The day number of a Gregorian date; 0, as for 0001-01-01, when there is no such date.
constexpr LONGLONG ValidDayNumber(LONGLONG year, int month, int day) noexcept {
    if (!(IsGregorianYear(year) & (static_cast<unsigned>(month) - 1 < 12))) return 0;
    // One comparison refuses a day below 1 and one past the month's length in a common year. Only the 29th of
    // February may then still be a date, so the leap year is tested for it alone, and no other date takes a branch
    // that depends on its month.
    if (static_cast<unsigned>(day) - 1 >= kCommonMonthLengths[month] &&
        !(month == 2 && day == 29 && HasGregorianLeapDay(year)))
        return 0;
    // In years that begin on 1 March, as in GetDateParts, so that the leap day ends the year.
    const std::uint32_t marchYear = static_cast<std::uint32_t>(year) - (month <= 2);
    const std::uint32_t century = marchYear / 100;
    // Never below 0: 1 March of the year 0 lies 306 days before day 0.
    const std::uint32_t days =
        1'461 * marchYear / 4 - century + century / 4 + kDaysFromMarch[month] + static_cast<std::uint32_t>(day) - 307;
    return LONGLONG{days};
}

/// The midnight that starts a Gregorian date; 0, as for 0001-01-01, when there is no such date.
constexpr LONGLONG DateToTicks(LONGLONG year, int month, int day) noexcept {
    return ValidDayNumber(year, month, day) * kTicksPerDay;
}

/// Gregorian. An invalid date or time counts as none; the milliseconds always count, but not to before tick 0.
constexpr DateTimeValue TicksFromParts(const DateTimeParts& parts) noexcept {
    const int seconds = parts.HasValidTime() ? (parts.hour * 60 + parts.minute) * 60 + parts.second : 0;
    const LONGLONG days = ValidDayNumber(parts.year, parts.month, parts.day);
    const LONGLONG ticks =
        (days * 86'400 + seconds) * kTicksPerSecond + LONGLONG{parts.millisecond} * kTicksPerMillisecond;
    return {static_cast<ULONGLONG>(std::max<LONGLONG>(ticks, 0))};
}

/// A day and any number of ticks from its start, or the time fields of `parts`, held within the range of ticks.
DateTimeValue ClampedTicks(LONGLONG dayNumber, LONGLONG ticks) noexcept;
DateTimeValue ClampedTicks(LONGLONG dayNumber, const DateTimeParts& parts) noexcept;

/// The Gregorian date. It counts in years that begin on 1 March, which end in the leap day and whose months have
/// lengths that one linear function gives, so that each field takes a multiplication and a shift.
constexpr CalendarDate GetDateParts(TickValue ticks) noexcept {
    constexpr std::uint32_t kDaysPer400Years = 146'097;
    constexpr std::uint32_t kMarchToJanuary = 306;  // From 1 March of the year 0 to 1 January of the year 1.
    const std::uint32_t quarterDays = 4 * (static_cast<std::uint32_t>(ticks.DayNumber()) + kMarchToJanuary) + 3;
    const std::uint32_t century = quarterDays / kDaysPer400Years;
    const std::uint64_t scaled = std::uint64_t{2'939'745} * (quarterDays % kDaysPer400Years / 4 * 4 + 3);
    const auto yearOfCentury = static_cast<std::uint32_t>(scaled >> 32);
    const std::uint32_t daysFromMarch = static_cast<std::uint32_t>(scaled) / 2'939'745 / 4;
    const std::uint32_t monthAndDay = 2'141 * daysFromMarch + 197'913;
    const int month = static_cast<int>(monthAndDay >> 16);
    const int day = static_cast<int>((monthAndDay & 0xFFFF) / 2'141) + 1;
    const int year = static_cast<int>(100 * century + yearOfCentury);
    const int dayOfYear = static_cast<int>(daysFromMarch);
    if (daysFromMarch >= kMarchToJanuary) return {year + 1, month - 12, day, dayOfYear - 305};
    const bool leap = yearOfCentury % 4 == 0 && (yearOfCentury != 0 || century % 4 == 0);
    return {year, month, day, dayOfYear + 60 + leap};
}

/// The Gregorian date and the time of day.
SYSTEMTIME TicksToSystemTime(TickValue ticks) noexcept;

/// To the nearest millisecond, and held within the range of ticks. NaN is tick 0.
TickValue OADateToTicks(DATE date) noexcept;
/// A time on 0001-01-01 stands for a bare time of day, and lands on day 0 of `DATE`.
DATE TicksToOADate(TickValue ticks) noexcept;

}  // namespace vemo::DateTimeSupport
