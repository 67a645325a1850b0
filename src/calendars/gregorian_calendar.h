#pragma once

#include "calendars/calendar.h"

namespace vemo::DateTimeSupport {

/// An era above 1 has no days, and neither has a month below 1; a month above 12 counts as 12. An addition that would
/// leave the years 1 to 9999 answers its input.
class GregorianCalendar final : public CCalendar {
public:
    GregorianCalendar() noexcept : CCalendar({CAL_GREGORIAN}) {}

    /// The variants of the calendar differ only in their identifier.
    CALID get_ID() const noexcept override { return m_type; }
    CALID get_CalendarType() const noexcept { return m_type; }
    void put_CalendarType(CALID type) noexcept { m_type = type; }

    /// Every count of ticks has a Gregorian date.
    CalendarDate GetDate(TickValue ticks) const noexcept override { return GetDateParts(ticks); }
    DateTimeValue ToDateTimeOfEra(const DateTimeParts& parts, int era) const noexcept override;
    DateTimeValue AddMonths(TickValue ticks, int months) const noexcept override;
    int GetDaysInMonthOfEra(int year, int month, int era) const noexcept override;
    int GetDaysInYearOfEra(int year, int era) const noexcept override;
    bool IsLeapDayOfEra(int year, int month, int day, int era) const noexcept override;
    bool IsLeapYearOfEra(int year, int era) const noexcept override;

private:
    CalendarDate Split(TickValue ticks) const noexcept override { return GetDateParts(ticks); }

    CALID m_type = CAL_GREGORIAN;
};

}  // namespace vemo::DateTimeSupport
