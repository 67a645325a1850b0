/*
 * Supplies the checks and arithmetic that calendars share, built on the virtual methods each
 * calendar overrides. Dates inside the supported range go to the calendar's own `Split`, others to
 * `GetDateParts`. Week numbers come from the day of the year and the weekday, and a day before
 * week 1 is counted again in the year before.
 */
#include "calendars/calendar.h"

#include <cmath>

namespace vemo::DateTimeSupport {
namespace {

constexpr int kOnlyEra[] = {1};

constexpr int ModuloWeek(int days) noexcept { return (days % 7 + 7) % 7; }

/// The days from the start of a year to the start of its week 1, which lie before the year when they are negative.
constexpr int StartOfWeekOne(int newYearWeekday, int firstDayOfWeek, int fullDays) noexcept {
    const int daysBeforeFullWeek = ModuloWeek(firstDayOfWeek - newYearWeekday);
    // With the new year on Wednesday (3), weeks from Sunday (0) and `fullDays` 4, the first Sunday
    // is 4 days in. The week before it has 4 days in the year, so week 1 starts at -3.
    return daysBeforeFullWeek >= fullDays ? daysBeforeFullWeek - 7 : daysBeforeFullWeek;
}

}  // namespace

DateTimeValue ICalendar::AddMilliseconds(TickValue ticks, double milliseconds) noexcept {
    constexpr double kBeyondAllTicks = 4.62e14;
    // NaN would pass through the clamp, and casting it or a huge value to an integer is undefined.
    const double span = std::isnan(milliseconds) ? 0 : std::clamp(milliseconds, -kBeyondAllTicks, kBeyondAllTicks);
    // The cast truncates, so adding half rounds halves away from zero: -1.5 becomes -2.
    const auto whole = static_cast<LONGLONG>(span + (span >= 0 ? 0.5 : -0.5));
    return ClampedTicks(ticks.DayNumber(), ticks.TimeOfDay() + whole * kTicksPerMillisecond);
}

bool ICalendar::IsLeapMonthOfEra(int year, int month, int era) const noexcept {
    // Month 0 must not match the 0 that means no leap month.
    return month != 0 && month == GetLeapMonthOfEra(year, era);
}

bool ICalendar::IsValidTicks(TickValue ticks) const noexcept {
    return ticks >= get_MinSupportedDateTime() && ticks <= get_MaxSupportedDateTime();
}

bool ICalendar::IsValidMonth(int year, int month, int era) const noexcept {
    return IsValidYear(year, era) && month >= 1 && month <= GetMonthsInYearOfEra(year, era);
}

bool ICalendar::IsValidDay(int year, int month, int day, int era) const noexcept {
    return IsValidMonth(year, month, era) && day >= 1 && day <= GetDaysInMonthOfEra(year, month, era);
}

CalendarDate CCalendar::GetDate(TickValue ticks) const noexcept {
    return IsValidTicks(ticks) ? Split(ticks) : GetDateParts(ticks);
}

DateTimeValue CCalendar::AddYears(TickValue ticks, int years) const noexcept {
    // The product is 64-bit because twelve times a large `years` overflows an int.
    return AddMonths(ticks, Saturate(12LL * years));
}

bool CCalendar::IsValidYear(int year, int) const noexcept {
    return year >= GetYear(get_MinSupportedDateTime()) && year <= GetYear(get_MaxSupportedDateTime());
}

std::span<const int> CCalendar::GetEras() const noexcept { return kOnlyEra; }

TickValue CCalendar::ClampToSupportedRange(TickValue ticks) const noexcept {
    return std::clamp<LONGLONG>(ticks, get_MinSupportedDateTime(), get_MaxSupportedDateTime());
}

CCalendar::YearMonth CCalendar::ShiftMonth(const CalendarDate& date, int months) noexcept {
    const LONGLONG index = LONGLONG{months} + date.month - 1;
    // Rounding down keeps the month in 1 to 12: January less one month has index -1, giving year
    // -1 and month 12.
    const LONGLONG years = FloorDivide(index, 12);
    return {Saturate(date.year + years), static_cast<int>(index - years * 12 + 1)};
}

int CCalendar::GetWeekOfYear(TickValue ticks, WeekRule rule, int firstDayOfWeek) const noexcept {
    const int fullDays = rule == WeekRule::FirstFullWeek ? 7 : rule == WeekRule::FirstFourDayWeek ? 4 : 1;
    return WeekByFullDays(ticks, ModuloWeek(firstDayOfWeek), fullDays);
}

/// Week 1 is the first that has `fullDays` days in the year. The days before it are in the last week of the year
/// before.
int CCalendar::WeekByFullDays(TickValue ticks, int firstDayOfWeek, int fullDays) const noexcept {
    const int daysIntoYear = GetDayOfYear(ticks) - 1;
    const int day = daysIntoYear - StartOfWeekOne(ticks.DayOfWeek() - daysIntoYear, firstDayOfWeek, fullDays);
    if (day >= 0) return day / 7 + 1;
    if (ticks.DayNumber() - daysIntoYear <= get_MinSupportedDateTime().DayNumber())
        return WeekBeforeFirstYear(firstDayOfWeek, fullDays);
    // Restarts from the last day of the year before.
    return WeekByFullDays(AddDays(ticks, -daysIntoYear - 1).Ticks, firstDayOfWeek, fullDays);
}

int CCalendar::WeekBeforeFirstYear(int firstDayOfWeek, int fullDays) const noexcept {
    const TickValue first = get_MinSupportedDateTime();
    const int newYearWeekday = first.DayOfWeek() - (GetDayOfYear(first) - 1);
    if (StartOfWeekOne(newYearWeekday, firstDayOfWeek, fullDays) <= 0) return 1;
    const int length = GetDaysInYearBeforeMinSupportedYear();
    // Counts from the last day of the year before. If the first year starts on Monday (1) after
    // 365 days, that year began on Sunday; with full weeks from Sunday the result is 364 / 7 + 1 =
    // 53.
    return (length - 1 - StartOfWeekOne(newYearWeekday - length, firstDayOfWeek, fullDays)) / 7 + 1;
}

}  // namespace vemo::DateTimeSupport
