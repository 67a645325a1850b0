#include "calendars/julian_calendar.h"

namespace vemo::DateTimeSupport {
namespace {

constexpr int kDaysBeforeTickZero = 2;
constexpr int kDaysPer4Years = 1'461;

constexpr bool IsLeap(int year) noexcept { return year % 4 == 0; }

constexpr LONGLONG DayNumber(int year, int month, int day) noexcept {
    const LONGLONG before = LONGLONG{year} - 1;
    const int daysBeforeMonth = SolarMonths(IsLeap(year))[std::clamp(month, 1, 13) - 1];
    return before * 365 + before / 4 + daysBeforeMonth + day - 1 - kDaysBeforeTickZero;
}

}  // namespace

CalendarDate JulianCalendar::Split(TickValue ticks) const noexcept {
    const int days = ticks.DayNumber() + kDaysBeforeTickZero;
    const int years = std::min(days % kDaysPer4Years / 365, 3);
    const int year = days / kDaysPer4Years * 4 + years + 1;
    return DateInYear(SolarMonths(IsLeap(year)), year, days % kDaysPer4Years - years * 365);
}

// Tick 0 for a time that does not exist, unlike the other calendars: hosts test for it.
DateTimeValue JulianCalendar::ToDateTimeOfEra(const DateTimeParts& parts, int) const noexcept {
    return parts.HasValidTime() ? ClampedTicks(DayNumber(parts.year, parts.month, parts.day), parts) : DateTimeValue{};
}

DateTimeValue JulianCalendar::AddMonths(TickValue ticks, int months) const noexcept {
    const CalendarDate date = Split(ticks);
    const auto [year, month] = ShiftMonth(date, months);
    return ClampedTicks(DayNumber(year, month, std::min(date.day, GetDaysInMonth(year, month))), ticks.TimeOfDay());
}

int JulianCalendar::GetDaysInMonthOfEra(int year, int month, int) const noexcept {
    return MonthLength(SolarMonths(IsLeap(year)), std::min(month, 12));
}

int JulianCalendar::GetDaysInYearOfEra(int year, int) const noexcept { return SolarMonths(IsLeap(year)).back(); }

bool JulianCalendar::IsLeapDayOfEra(int year, int month, int day, int) const noexcept {
    return IsLeap(year) && month == 2 && day == 29;
}

bool JulianCalendar::IsLeapYearOfEra(int year, int) const noexcept { return IsLeap(year); }

}  // namespace vemo::DateTimeSupport
