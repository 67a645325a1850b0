#pragma once

#include "calendars/calendar.h"

namespace vemo::DateTimeSupport {

/// Tick 0 is 0001-01-03 here. Dates are computed through as they are given; an invalid time of day gives tick 0.
class JulianCalendar final : public CCalendar {
public:
    JulianCalendar() noexcept : CCalendar({CAL_JULIAN}) {}

    DateTimeValue ToDateTimeOfEra(const DateTimeParts& parts, int era) const noexcept override;
    DateTimeValue AddMonths(TickValue ticks, int months) const noexcept override;
    int GetDaysInMonthOfEra(int year, int month, int era) const noexcept override;
    int GetDaysInYearOfEra(int year, int era) const noexcept override;
    bool IsLeapDayOfEra(int year, int month, int day, int era) const noexcept override;
    bool IsLeapYearOfEra(int year, int era) const noexcept override;

private:
    CalendarDate Split(TickValue ticks) const noexcept override;
};

}  // namespace vemo::DateTimeSupport
