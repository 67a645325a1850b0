#include "calendars/gregorian_calendar.h"

namespace vemo::DateTimeSupport {

DateTimeValue GregorianCalendar::ToDateTimeOfEra(const DateTimeParts& parts, int) const noexcept {
    return TicksFromParts(parts);
}

DateTimeValue GregorianCalendar::AddMonths(TickValue ticks, int months) const noexcept {
    const CalendarDate date = GetDateParts(ticks);
    const auto [year, month] = ShiftMonth(date, months);
    if (!IsGregorianYear(year)) return {ticks};
    return {DateToTicks(year, month, std::min(date.day, GetDaysInMonth(year, month))) + ticks.TimeOfDay()};
}

int GregorianCalendar::GetDaysInMonthOfEra(int year, int month, int era) const noexcept {
    return era > 1 ? 0 : MonthLength(SolarMonths(HasGregorianLeapDay(year)), std::min(month, 12));
}

int GregorianCalendar::GetDaysInYearOfEra(int year, int era) const noexcept {
    return era > 1 || !IsGregorianYear(year) ? 0 : SolarMonths(HasGregorianLeapDay(year)).back();
}

bool GregorianCalendar::IsLeapDayOfEra(int year, int month, int day, int era) const noexcept {
    return era >= 0 && IsLeapYearOfEra(year, era) && month == 2 && day == 29;
}

bool GregorianCalendar::IsLeapYearOfEra(int year, int era) const noexcept {
    return era <= 1 && IsGregorianLeapYear(year);
}

}  // namespace vemo::DateTimeSupport
