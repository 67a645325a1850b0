#include "calendars/east_asian_lunisolar_calendar.h"

#include <bit>

namespace vemo::DateTimeSupport {
namespace {

constexpr int kLongestMonth = 30;

constexpr int MonthCount(const LunisolarYear& row) noexcept { return row.leapMonthFollows != 0 ? 13 : 12; }

constexpr int DaysInMonth(const LunisolarYear& row, int month) noexcept {
    return row.longMonths & 0x8000U >> ((static_cast<unsigned>(month) - 1) % 32) ? 30 : 29;
}

constexpr LONGLONG DaysBefore(const LunisolarYear& row, int month) noexcept {
    const int earlier = std::max(month, 1) - 1;
    return 29LL * earlier + std::popcount(unsigned{row.longMonths} >> (16 - std::min(earlier, 16)));
}

constexpr int DaysInYear(const LunisolarYear& row) noexcept {
    return static_cast<int>(DaysBefore(row, MonthCount(row) + 1));
}

constexpr LONGLONG NewYearDay(const LunisolarYear& row, LONGLONG year) noexcept {
    return GregorianDayNumber(year, row.month, row.day);
}

constexpr LONGLONG LastDay(const LunisolarYear& row, LONGLONG year) noexcept {
    return NewYearDay(row, year) + DaysInYear(row) - 1;
}

/// As with Gregorian parts, a day outside the range of ticks counts as none.
DateTimeValue AtTime(LONGLONG dayNumber, DateTimeParts time) noexcept {
    const bool exists = dayNumber >= 0 && dayNumber <= kLastDayNumber;
    const CalendarDate date = GetDateParts(exists ? dayNumber * kTicksPerDay : 0);
    return TicksFromParts({date.year, date.month, date.day, time.hour, time.minute, time.second, time.millisecond});
}

}  // namespace

EastAsianLunisolarCalendar::EastAsianLunisolarCalendar(CALID id, int firstYear, std::span<const LunisolarYear> rows,
                                                       int daysInYearBefore) noexcept
    : CCalendar({id, CalendarKind::Lunisolar, NewYearDay(rows.front(), firstYear) * kTicksPerDay,
                 LastDay(rows.back(), firstYear + std::ssize(rows) - 1) * kTicksPerDay, daysInYearBefore}),
      m_firstYear(firstYear),
      m_rows(rows) {}

const LunisolarYear& EastAsianLunisolarCalendar::GetYearInfo(int lunarYear) const noexcept {
    return m_rows[std::clamp(lunarYear, get_MinCalendarYear(), get_MaxCalendarYear()) - m_firstYear];
}

LONGLONG EastAsianLunisolarCalendar::DayNumber(int lunarYear, int month, int day) const noexcept {
    const LunisolarYear& row = GetYearInfo(lunarYear);
    return NewYearDay(row, lunarYear) + DaysBefore(row, month) + day - 1;
}

CalendarDate EastAsianLunisolarCalendar::TimeToLunar(TickValue ticks) const noexcept {
    int year = GetDateParts(ticks).year;
    if (year == get_MaxCalendarYear() + 1 || ticks.DayNumber() < NewYearDay(GetYearInfo(year), year)) --year;

    const LunisolarYear& row = GetYearInfo(year);
    const int dayOfYear = static_cast<int>(ticks.DayNumber() - NewYearDay(row, year)) + 1;
    CalendarDate date{year, 1, dayOfYear, dayOfYear};
    while (date.day > DaysInMonth(row, date.month)) date.day -= DaysInMonth(row, date.month++);
    return date;
}

CalendarDate EastAsianLunisolarCalendar::Split(TickValue ticks) const noexcept {
    CalendarDate date = TimeToLunar(ticks);
    date.year = GetYearOfEra(date.year, ticks);
    return date;
}

DateTimeValue EastAsianLunisolarCalendar::ToDateTimeOfEra(const DateTimeParts& parts, int era) const noexcept {
    // A day that the month lacks is read as a Gregorian date, as it always was: hosts' stored dates hold such reads.
    if (parts.day < 1 || parts.day > GetDaysInMonthOfEra(parts.year, parts.month, era)) return TicksFromParts(parts);
    return AtTime(DayNumber(GetLunarYear(parts.year, era), parts.month, parts.day), parts);
}

DateTimeValue EastAsianLunisolarCalendar::InMonth(int lunarYear, int month, int day, TickValue time) const noexcept {
    return AtTime(DayNumber(lunarYear, month, std::min(day, DaysInMonth(GetYearInfo(lunarYear), month))),
                  {0, 0, 0, time.Hour(), time.Minute(), time.Second(), time.Millisecond()});
}

DateTimeValue EastAsianLunisolarCalendar::AddMonths(TickValue ticks, int months) const noexcept {
    // Any more months than these leave the range of ticks just as well, and would only take longer to count.
    constexpr int kMostMonths = 200'000;
    const CalendarDate date = TimeToLunar(ticks);
    int year = date.year;
    int month = date.month + std::clamp(months, -kMostMonths, kMostMonths);
    while (month < 1) month += MonthCount(GetYearInfo(--year));
    while (month > MonthCount(GetYearInfo(year))) month -= MonthCount(GetYearInfo(year++));
    return InMonth(year, month, date.day, ticks);
}

DateTimeValue EastAsianLunisolarCalendar::AddYears(TickValue ticks, int years) const noexcept {
    const CalendarDate date = TimeToLunar(ticks);
    const int year = Saturate(LONGLONG{date.year} + years);
    // From a leap month to the end of the last month, not its same day: hosts step through year ends with it.
    if (date.month == 13 && MonthCount(GetYearInfo(year)) == 12) return InMonth(year, 12, kLongestMonth, ticks);
    return InMonth(year, date.month, date.day, ticks);
}

int EastAsianLunisolarCalendar::GetDaysInMonthOfEra(int year, int month, int era) const noexcept {
    return DaysInMonth(Row(year, era), month);
}

int EastAsianLunisolarCalendar::GetDaysInYearOfEra(int year, int era) const noexcept {
    return DaysInYear(Row(year, era));
}

int EastAsianLunisolarCalendar::GetMonthsInYearOfEra(int year, int era) const noexcept {
    return MonthCount(Row(year, era));
}

bool EastAsianLunisolarCalendar::IsLeapDayOfEra(int year, int month, int day, int era) const noexcept {
    return IsLeapMonthOfEra(year, month, era) && day >= 1 && day <= GetDaysInMonthOfEra(year, month, era);
}

bool EastAsianLunisolarCalendar::IsLeapYearOfEra(int year, int era) const noexcept {
    return Row(year, era).leapMonthFollows != 0;
}

int EastAsianLunisolarCalendar::GetLeapMonthOfEra(int year, int era) const noexcept {
    return IsLeapYearOfEra(year, era) ? Row(year, era).leapMonthFollows + 1 : 0;
}

}  // namespace vemo::DateTimeSupport
