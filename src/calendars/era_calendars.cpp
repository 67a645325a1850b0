#include "calendars/era_calendars.h"

namespace vemo::DateTimeSupport {

CalendarDate EraCalendar::Split(TickValue ticks) const noexcept {
    CalendarDate date = GetDateParts(ticks);
    date.year = m_years.GetEraYear(date.year, ticks, get_MinSupportedDateTime());
    return date;
}

DateTimeValue EraCalendar::ToDateTimeOfEra(const DateTimeParts& parts, int era) const noexcept {
    const int year = std::clamp(m_years.GetGregorianYear(parts.year, era), 1, kLastYear);
    const int month = std::clamp(parts.month, 1, 12);
    const int day = std::clamp(parts.day, 1, m_gregorian.GetDaysInMonth(year, month));
    DateTimeParts time = parts;
    time.hour = std::clamp(parts.hour, 0, 23);
    time.minute = std::clamp(parts.minute, 0, 59);
    time.second = std::clamp(parts.second, 0, 59);
    return ClampedTicks(GregorianDayNumber(year, month, day), time);
}

DateTimeValue EraCalendar::AddMonths(TickValue ticks, int months) const noexcept {
    const DateTimeValue result = m_gregorian.AddMonths(ticks, months);
    return IsValidTicks(ticks) && IsValidTicks(result.Ticks) ? result : DateTimeValue{ticks};
}

int EraCalendar::GetDaysInMonthOfEra(int year, int month, int era) const noexcept {
    return MonthLength(SolarMonths(IsLeapYearOfEra(year, era)), month);
}

int EraCalendar::GetDaysInYearOfEra(int year, int era) const noexcept {
    return SolarMonths(IsLeapYearOfEra(year, era)).back();
}

bool EraCalendar::IsLeapDayOfEra(int year, int month, int day, int era) const noexcept {
    return IsLeapYearOfEra(year, era) && month == 2 && day == 29;
}

bool EraCalendar::IsLeapYearOfEra(int year, int era) const noexcept {
    return HasGregorianLeapDay(m_years.GetGregorianYear(year, era));
}

int EraCalendar::GetWeekOfYear(TickValue ticks, WeekRule rule, int firstDayOfWeek) const noexcept {
    return m_gregorian.GetWeekOfYear(ticks, rule, firstDayOfWeek);
}

}  // namespace vemo::DateTimeSupport
