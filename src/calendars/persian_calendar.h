#pragma once

#include "calendars/calendar.h"

namespace vemo::DateTimeSupport {

/// The astronomical solar Hijri calendar, up to the 13th day of month 10 of 9378. A date with an invalid year or month
/// is day number 622; an addition that would leave the years answers its input.
class PersianCalendar final : public CCalendar {
public:
    PersianCalendar() noexcept;

    /// Outside the supported range the month is that of the nearest supported day.
    CalendarDate GetDate(TickValue ticks) const noexcept override;
    DateTimeValue ToDateTimeOfEra(const DateTimeParts& parts, int era) const noexcept override;
    DateTimeValue AddMonths(TickValue ticks, int months) const noexcept override;
    int GetDaysInMonthOfEra(int year, int month, int era) const noexcept override;
    int GetDaysInYearOfEra(int year, int era) const noexcept override;
    int GetMonthsInYearOfEra(int year, int era) const noexcept override;
    bool IsLeapDayOfEra(int year, int month, int day, int era) const noexcept override;
    bool IsLeapYearOfEra(int year, int era) const noexcept override;

private:
    CalendarDate Split(TickValue ticks) const noexcept override;
};

}  // namespace vemo::DateTimeSupport
