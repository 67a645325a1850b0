#pragma once

#include "calendars/calendar.h"

namespace vemo::DateTimeSupport {

/// The years 5343 to 5999; any other year is taken to be like the nearest that is known. Months count from Tishri, and
/// a leap year has Adar II as month 7. An invalid month has the length of Tishri.
class HebrewCalendar final : public CCalendar {
public:
    HebrewCalendar() noexcept
        : CCalendar({CAL_HEBREW, CalendarKind::Lunisolar, DateToTicks(1583, 1, 1), DateToTicks(2239, 9, 29)}) {}

    /// Outside the supported range the year is still a Hebrew one.
    CalendarDate GetDate(TickValue ticks) const noexcept override;
    DateTimeValue ToDateTimeOfEra(const DateTimeParts& parts, int era) const noexcept override;
    DateTimeValue AddMonths(TickValue ticks, int months) const noexcept override;
    DateTimeValue AddYears(TickValue ticks, int years) const noexcept override;
    int GetDaysInMonthOfEra(int year, int month, int era) const noexcept override;
    int GetDaysInYearOfEra(int year, int era) const noexcept override;
    int GetMonthsInYearOfEra(int year, int era) const noexcept override;
    bool IsLeapDayOfEra(int year, int month, int day, int era) const noexcept override;
    bool IsLeapYearOfEra(int year, int era) const noexcept override;
    int GetLeapMonthOfEra(int year, int era) const noexcept override;

private:
    CalendarDate Split(TickValue ticks) const noexcept override;
    DateTimeValue InMonth(int year, int month, int day, LONGLONG timeOfDay) const noexcept;
};

/// A number in Hebrew letters, marked with an ASCII apostrophe or quotation mark. Years leave out their 5000.
String FormatHebrewNumber(int number);

}  // namespace vemo::DateTimeSupport
