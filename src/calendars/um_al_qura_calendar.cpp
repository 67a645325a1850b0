/*
 * Converts between day numbers and lunar dates through a table whose rows give the Gregorian date
 * of each new year and one bit per month for its length. `Split` goes from ticks to a date,
 * `GetAbsoluteDateUmAlQura` goes back, and `AddMonths` chains the two. No state is kept between
 * calls.
 */
#include "calendars/um_al_qura_calendar.h"

#include <bit>

#include "calendars/tables/year_tables.h"

namespace vemo::DateTimeSupport {
namespace {

constexpr int kFirstTableYear = 1318;
constexpr int kLastTableYear = 1500;
constexpr int kLongestYear = 355;

// A year beyond the table takes its nearest row: hosts get a date for every year they pass, as they always did.
const UmAlQuraYear& Row(int year) noexcept {
    return kUmAlQuraYears[std::clamp(year, kFirstTableYear, kLastTableYear + 1) - kFirstTableYear];
}

LONGLONG NewYearDay(const UmAlQuraYear& row) noexcept { return GregorianDayNumber(row.year, row.month, row.day); }

int DaysInMonth(const UmAlQuraYear& row, int month) noexcept {
    return 29 + (row.longMonths >> ((static_cast<unsigned>(month) - 1) % 32) & 1);
}

LONGLONG DaysBefore(const UmAlQuraYear& row, int month) noexcept {
    const int earlier = std::max(month, 1) - 1;
    // Month 13 gives the length of the whole year. For month 3 the mask is 0b11: 58 days, plus one
    // for each long month among the first two.
    return 29LL * earlier + std::popcount(row.longMonths & ((1U << std::min(earlier, 12)) - 1));
}

LONGLONG GetAbsoluteDateUmAlQura(int year, int month, int day) noexcept {
    const UmAlQuraYear& row = Row(year);
    return std::clamp<LONGLONG>(NewYearDay(row) + DaysBefore(row, month) + day - 1, 0, kLastDayNumber);
}

}  // namespace

CalendarDate UmAlQuraCalendar::Split(TickValue ticks) const noexcept {
    const int dayNumber = ticks.DayNumber();
    // As long as no year exceeds 355 days this guess is not too late, so the loop need only go
    // forward: after ten years of 354 days, 3540 / 355 gives 9 and the loop adds one.
    int year = kFirstTableYear + (dayNumber - get_MinSupportedDateTime().DayNumber()) / kLongestYear;
    while (year < kLastTableYear && NewYearDay(Row(year + 1)) <= dayNumber) ++year;

    const UmAlQuraYear& row = Row(year);
    const int dayOfYear = static_cast<int>(dayNumber - NewYearDay(row)) + 1;
    CalendarDate date{year, 1, dayOfYear, dayOfYear};
    while (date.day > DaysInMonth(row, date.month)) date.day -= DaysInMonth(row, date.month++);
    return date;
}

DateTimeValue UmAlQuraCalendar::ToDateTimeOfEra(const DateTimeParts& parts, int) const noexcept {
    return ClampedTicks(GetAbsoluteDateUmAlQura(parts.year, parts.month, parts.day), parts);
}

DateTimeValue UmAlQuraCalendar::AddMonths(TickValue ticks, int months) const noexcept {
    if (!IsValidTicks(ticks)) return {ticks};
    const CalendarDate date = Split(ticks);
    const auto [year, month] = ShiftMonth(date, months);
    if (year < kFirstTableYear || year > kLastTableYear) return {ticks};
    // Day 30 becomes 29 in a short month; otherwise it would run into the next one.
    return ClampedTicks(GetAbsoluteDateUmAlQura(year, month, std::min(date.day, GetDaysInMonth(year, month))),
                        ticks.TimeOfDay());
}

int UmAlQuraCalendar::GetDaysInMonthOfEra(int year, int month, int) const noexcept {
    return DaysInMonth(Row(year), month);
}

int UmAlQuraCalendar::GetDaysInYearOfEra(int year, int) const noexcept {
    return static_cast<int>(DaysBefore(Row(year), 13));
}

}  // namespace vemo::DateTimeSupport
