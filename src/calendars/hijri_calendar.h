#pragma once

#include "calendars/calendar.h"

namespace vemo::DateTimeSupport {

/// The days by which the user has moved the Hijri calendar in the registry.
int GetHijriAdjustment();

/// The arithmetic Islamic calendar, with 11 leap years in 30. A date with an invalid day is read as a Gregorian one.
class HijriCalendar final : public CCalendar {
public:
    /// Each day has the date that the calendar's rules give to the day `adjustment` later.
    explicit HijriCalendar(int adjustment = GetHijriAdjustment()) noexcept;

    DateTimeValue ToDateTimeOfEra(const DateTimeParts& parts, int era) const noexcept override;
    DateTimeValue AddMonths(TickValue ticks, int months) const noexcept override;
    int GetDaysInMonthOfEra(int year, int month, int era) const noexcept override;
    int GetDaysInYearOfEra(int year, int era) const noexcept override;
    bool IsLeapDayOfEra(int year, int month, int day, int era) const noexcept override;
    bool IsLeapYearOfEra(int year, int era) const noexcept override;

private:
    CalendarDate Split(TickValue ticks) const noexcept override;
    LONGLONG GetAbsoluteDateHijri(int year, int month, int day) const noexcept;

    LONGLONG m_epochDayNumber;
};

}  // namespace vemo::DateTimeSupport
