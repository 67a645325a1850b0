#pragma once

#include "calendars/calendar.h"

namespace vemo::DateTimeSupport {

/// The Islamic calendar of Saudi Arabia, from a table of the years 1318 to 1500. A date of any other year is computed
/// in the nearest row; an addition from or to such a year answers its input.
class UmAlQuraCalendar final : public CCalendar {
public:
    UmAlQuraCalendar() noexcept
        : CCalendar({CAL_UMALQURA, CalendarKind::Lunar, DateToTicks(1900, 4, 30), DateToTicks(2077, 11, 16), 355}) {}

    DateTimeValue ToDateTimeOfEra(const DateTimeParts& parts, int era) const noexcept override;
    DateTimeValue AddMonths(TickValue ticks, int months) const noexcept override;
    int GetDaysInMonthOfEra(int year, int month, int era) const noexcept override;
    int GetDaysInYearOfEra(int year, int era) const noexcept override;
    bool IsLeapDayOfEra(int, int, int, int) const noexcept override { return false; }
    bool IsLeapYearOfEra(int year, int) const noexcept override { return GetDaysInYear(year) == 355; }

private:
    CalendarDate Split(TickValue ticks) const noexcept override;
};

}  // namespace vemo::DateTimeSupport
