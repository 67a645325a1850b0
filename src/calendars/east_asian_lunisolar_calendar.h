#pragma once

#include "calendars/calendar.h"
#include "calendars/tables/year_tables.h"

namespace vemo::DateTimeSupport {

/// Years of twelve or thirteen months from a table; a leap month has a number of its own. A lunar year is numbered
/// like the Gregorian year in which it starts, and one outside the table is taken to be like the nearest row. A date
/// with an invalid day is read as a Gregorian one. Additions drop what is less than a millisecond.
class EastAsianLunisolarCalendar : public CCalendar {
public:
    DateTimeValue ToDateTimeOfEra(const DateTimeParts& parts, int era) const noexcept final;
    DateTimeValue AddMonths(TickValue ticks, int months) const noexcept final;
    /// From month 13 into a year of twelve, this goes to the year's last day.
    DateTimeValue AddYears(TickValue ticks, int years) const noexcept final;
    int GetDaysInMonthOfEra(int year, int month, int era) const noexcept final;
    int GetDaysInYearOfEra(int year, int era) const noexcept final;
    int GetMonthsInYearOfEra(int year, int era) const noexcept final;
    bool IsLeapDayOfEra(int year, int month, int day, int era) const noexcept final;
    bool IsLeapYearOfEra(int year, int era) const noexcept final;
    int GetLeapMonthOfEra(int year, int era) const noexcept final;

    /// The year's place in the cycle of sixty, from 1.
    int GetSexagenaryYear(TickValue ticks) const noexcept { return (TimeToLunar(ticks).year - 4) % 60 + 1; }
    int get_MinCalendarYear() const noexcept { return m_firstYear; }
    int get_MaxCalendarYear() const noexcept { return m_firstYear + static_cast<int>(m_rows.size()) - 1; }
    const LunisolarYear& GetYearInfo(int lunarYear) const noexcept;

protected:
    /// The calendar supports the days of `rows`.
    EastAsianLunisolarCalendar(CALID id, int firstYear, std::span<const LunisolarYear> rows,
                               int daysInYearBefore) noexcept;

    /// Between lunar years and the years that the calendar shows.
    virtual int GetYearOfEra(int lunarYear, TickValue) const noexcept { return lunarYear; }
    virtual int GetLunarYear(int year, int) const noexcept { return year; }

private:
    CalendarDate Split(TickValue ticks) const noexcept final;
    CalendarDate TimeToLunar(TickValue ticks) const noexcept;
    LONGLONG DayNumber(int lunarYear, int month, int day) const noexcept;
    DateTimeValue InMonth(int lunarYear, int month, int day, TickValue time) const noexcept;
    const LunisolarYear& Row(int year, int era) const noexcept { return GetYearInfo(GetLunarYear(year, era)); }

    int m_firstYear;
    std::span<const LunisolarYear> m_rows;
};

}  // namespace vemo::DateTimeSupport
