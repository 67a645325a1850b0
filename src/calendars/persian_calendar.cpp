/*
 * Converts between ticks and Persian dates by way of the day number on which each year starts.
 * NewYearDay gets that number from the astronomical search and keeps it, and the other
 * calculations add or subtract days from it. No leap year rule exists here: a year is leap when
 * the next new year comes 366 days later. The last year is cut short where the range of ticks
 * ends, so its lengths come from kLastDate.
 */
#include "calendars/persian_calendar.h"

#include <atomic>

#include "calendars/persian_astronomy.h"

namespace vemo::DateTimeSupport {
namespace {

constexpr int kEpochDayNumber = GregorianDayNumber(622, 3, 22);
// Day 622, not the epoch, for a date that does not exist: hosts' stored values hold it.
constexpr int kDayNumberOfInvalidDate = 622;
// The leap year's form: six months of 31 days, then six of 30. GetDaysInMonthOfEra takes a day off
// month 12 in other years.
constexpr MonthTable kMonths{0, 31, 62, 93, 124, 155, 186, 216, 246, 276, 306, 336, 366};
constexpr CalendarDate kLastDate{9378, 10, 13, 289};

constexpr bool IsYear(int year) noexcept { return year >= 1 && year <= kLastDate.year; }

/// The search takes microseconds, so each year's result is kept. Threads that race store the same day.
int NewYearDay(int year) noexcept {
    // Indexed by year - 1, so callers must keep the year within 1 to 9378. 0 means not yet
    // computed, which no new year can be, as they start around day kEpochDayNumber. Relaxed order
    // is enough because each entry stands alone.
    constinit static std::array<std::atomic<int>, kLastDate.year> known{};
    int day = known[year - 1].load(std::memory_order_relaxed);
    if (day == 0) {
        // Half a year past the mean new year, since the search needs a day well inside the year.
        const LONGLONG midYear = static_cast<LONGLONG>((year - 1) * kMeanTropicalYear) + kEpochDayNumber + 180;
        day = static_cast<int>(PersianNewYearOnOrBefore(midYear));
        known[year - 1].store(day, std::memory_order_relaxed);
    }
    return day;
}

LONGLONG GetAbsoluteDatePersian(int year, int month, int day) noexcept {
    if (!IsYear(year) || month < 1 || month > 12) return kDayNumberOfInvalidDate;
    // The day is not checked: day 32 of month 1 becomes the first of month 2. Widening it first
    // keeps the subtraction from overflowing.
    return LONGLONG{day} - 1 + kMonths[month - 1] + NewYearDay(year);
}

}  // namespace

PersianCalendar::PersianCalendar() noexcept
    : CCalendar({CAL_PERSIAN, CalendarKind::Solar, kEpochDayNumber * kTicksPerDay}) {}

CalendarDate PersianCalendar::Split(TickValue ticks) const noexcept {
    // New years stray from the mean by a few days, so an estimate from a month later is right or one too high.
    const int dayNumber = ticks.DayNumber();
    // The last day, 289 of year 9378, still gives 9378 with the 30 days added, so no later year is
    // looked up.
    int year = static_cast<int>((dayNumber + 30 - kEpochDayNumber) / kMeanTropicalYear) + 1;
    if (dayNumber < NewYearDay(year)) --year;
    return DateInYear(kMonths, year, dayNumber - NewYearDay(year));
}

CalendarDate PersianCalendar::GetDate(TickValue ticks) const noexcept {
    if (IsValidTicks(ticks)) return Split(ticks);
    // Year, day and day of the year stay Gregorian here.
    CalendarDate date = GetDateParts(ticks);
    date.month = Split(ClampToSupportedRange(ticks)).month;
    return date;
}

DateTimeValue PersianCalendar::ToDateTimeOfEra(const DateTimeParts& parts, int) const noexcept {
    return ClampedTicks(GetAbsoluteDatePersian(parts.year, parts.month, parts.day), parts);
}

DateTimeValue PersianCalendar::AddMonths(TickValue ticks, int months) const noexcept {
    const CalendarDate date = Split(ClampToSupportedRange(ticks));
    const auto [year, month] = ShiftMonth(date, months);
    if (!IsYear(year)) return {ticks};
    // The day is cut to the new month's length: a month after the 31st of month 6 is the 30th of
    // month 7.
    return ClampedTicks(GetAbsoluteDatePersian(year, month, std::min(date.day, GetDaysInMonth(year, month))),
                        ticks.TimeOfDay());
}

int PersianCalendar::GetDaysInMonthOfEra(int year, int month, int) const noexcept {
    if (year == kLastDate.year && month == kLastDate.month) return kLastDate.day;
    return MonthLength(kMonths, month) - (month == 12 && !IsLeapYear(year) ? 1 : 0);
}

int PersianCalendar::GetDaysInYearOfEra(int year, int) const noexcept {
    return year == kLastDate.year ? kLastDate.dayOfYear : IsLeapYear(year) ? 366 : 365;
}

int PersianCalendar::GetMonthsInYearOfEra(int year, int) const noexcept {
    return year == kLastDate.year ? kLastDate.month : 12;
}

bool PersianCalendar::IsLeapDayOfEra(int year, int month, int day, int) const noexcept {
    return month == 12 && day == 30 && IsLeapYear(year);
}

bool PersianCalendar::IsLeapYearOfEra(int year, int) const noexcept {
    // The last year has no next new year to measure to, so it is never leap. Testing the year
    // first also keeps year + 1 from overflowing.
    return IsYear(year) && IsYear(year + 1) && NewYearDay(year + 1) - NewYearDay(year) == 366;
}

}  // namespace vemo::DateTimeSupport
