// What all calendars can do. They are plain, immutable objects that any thread may use.
#pragma once

#include <span>

#include "calendars/ticks.h"
#include "platform/nls/locale.h"

namespace vemo::DateTimeSupport {

enum class CalendarKind { Solar = 1, Lunar = 2, Lunisolar = 3 };

/// Which week is the first of a year. Any other number means `FirstDay`.
enum class WeekRule { FirstDay = 0, FirstFullWeek = 1, FirstFourDayWeek = 2 };

/// As an argument, the newest era of the calendar.
inline constexpr int kCurrentEra = 0;

struct EraInfo {
    int era = 0;  ///< The oldest is 1.
    LONGLONG ticks = 0;
    int yearOffset = 0;  ///< What a year of the era lacks of the Gregorian year.
    int minEraYear = 0;
    int maxEraYear = kLastYear;
    String eraName{};
    String abbrevEraName{};
    String englishEraName{};
};

/// No operation fails. For an argument out of range each calendar states a fallback: a clamped value, 0, the input
/// unchanged, or the Gregorian reading of the argument. Hosts format whatever value they hold, and dates that they
/// stored were computed with these fallbacks.
class ICalendar {
public:
    virtual ~ICalendar() = default;

    virtual CALID get_ID() const noexcept = 0;
    virtual CalendarKind get_CalendarKind() const noexcept = 0;
    virtual TickValue get_MinSupportedDateTime() const noexcept = 0;
    virtual TickValue get_MaxSupportedDateTime() const noexcept = 0;

    /// Outside the supported range, the Gregorian date.
    virtual CalendarDate GetDate(TickValue ticks) const noexcept = 0;
    virtual DateTimeValue ToDateTimeOfEra(const DateTimeParts& parts, int era) const noexcept = 0;

    /// Both keep the time of day, and lower the day to the last of a shorter month.
    virtual DateTimeValue AddMonths(TickValue ticks, int months) const noexcept = 0;
    virtual DateTimeValue AddYears(TickValue ticks, int years) const noexcept = 0;

    virtual int GetDaysInMonthOfEra(int year, int month, int era) const noexcept = 0;
    virtual int GetDaysInYearOfEra(int year, int era) const noexcept = 0;
    virtual int GetMonthsInYearOfEra(int year, int era) const noexcept = 0;
    virtual bool IsLeapDayOfEra(int year, int month, int day, int era) const noexcept = 0;
    virtual bool IsLeapYearOfEra(int year, int era) const noexcept = 0;
    /// 0 when the year has none.
    virtual int GetLeapMonthOfEra(int year, int era) const noexcept = 0;
    virtual bool IsValidYear(int year, int era) const noexcept = 0;

    /// Days of the week count from 0, which is Sunday.
    virtual int GetWeekOfYear(TickValue ticks, WeekRule rule, int firstDayOfWeek) const noexcept = 0;

    /// The lists have the newest era first. A calendar without records of its eras has the one era 1, and its current
    /// era is 0.
    virtual int GetEra(TickValue ticks) const noexcept = 0;
    virtual std::span<const int> GetEras() const noexcept = 0;
    virtual std::span<const EraInfo> GetEraInfo() const noexcept = 0;
    int get_CurrentEraValue() const noexcept { return GetEraInfo().empty() ? 0 : GetEras().front(); }

    int GetYear(TickValue ticks) const noexcept { return GetDate(ticks).year; }
    int GetMonth(TickValue ticks) const noexcept { return GetDate(ticks).month; }
    int GetDayOfYear(TickValue ticks) const noexcept { return GetDate(ticks).dayOfYear; }

    /// Spans are rounded to whole milliseconds. Results are held within the range of ticks, not of the calendar.
    static DateTimeValue AddMilliseconds(TickValue ticks, double milliseconds) noexcept;
    static DateTimeValue AddSeconds(TickValue ticks, int n) noexcept { return AddMilliseconds(ticks, n * 1e3); }
    static DateTimeValue AddMinutes(TickValue ticks, int n) noexcept { return AddMilliseconds(ticks, n * 6e4); }
    static DateTimeValue AddHours(TickValue ticks, int n) noexcept { return AddMilliseconds(ticks, n * 36e5); }
    static DateTimeValue AddDays(TickValue ticks, int n) noexcept { return ClampedTicks(n, ticks); }
    static DateTimeValue AddWeeks(TickValue ticks, int n) noexcept { return ClampedTicks(7LL * n, ticks); }

    bool IsLeapMonthOfEra(int year, int month, int era) const noexcept;
    bool IsValidTicks(TickValue ticks) const noexcept;
    bool IsValidMonth(int year, int month, int era) const noexcept;
    bool IsValidDay(int year, int month, int day, int era) const noexcept;

    DateTimeValue ToDateTime(const DateTimeParts& parts) const noexcept { return ToDateTimeOfEra(parts, kCurrentEra); }
    int GetDaysInMonth(int year, int month) const noexcept { return GetDaysInMonthOfEra(year, month, kCurrentEra); }
    int GetDaysInYear(int year) const noexcept { return GetDaysInYearOfEra(year, kCurrentEra); }
    int GetMonthsInYear(int year) const noexcept { return GetMonthsInYearOfEra(year, kCurrentEra); }
    int GetLeapMonth(int year) const noexcept { return GetLeapMonthOfEra(year, kCurrentEra); }
    bool IsLeapYear(int year) const noexcept { return IsLeapYearOfEra(year, kCurrentEra); }
    bool IsLeapDay(int year, int month, int day) const noexcept {
        return IsLeapDayOfEra(year, month, day, kCurrentEra);
    }
};

/// The one instance of a calendar, made when it is first asked for. Any other identifier gives the Gregorian one.
const ICalendar& GetCalendarForId(CALID id);

/// The base of the calendars: twelve months, one era, and the rules for weeks.
class CCalendar : public ICalendar {
public:
    CALID get_ID() const noexcept override { return m_facts.id; }
    CalendarKind get_CalendarKind() const noexcept final { return m_facts.kind; }
    TickValue get_MinSupportedDateTime() const noexcept final { return m_facts.firstDay; }
    TickValue get_MaxSupportedDateTime() const noexcept final { return m_facts.lastDay + kTicksPerDay - 1; }
    int GetDaysInYearBeforeMinSupportedYear() const noexcept { return m_facts.daysInYearBefore; }

    CalendarDate GetDate(TickValue ticks) const noexcept override;
    DateTimeValue AddYears(TickValue ticks, int years) const noexcept override;
    int GetMonthsInYearOfEra(int, int) const noexcept override { return 12; }
    int GetLeapMonthOfEra(int, int) const noexcept override { return 0; }
    bool IsValidYear(int year, int era) const noexcept override;
    int GetWeekOfYear(TickValue ticks, WeekRule rule, int firstDayOfWeek) const noexcept override;
    int GetEra(TickValue) const noexcept override { return 1; }
    std::span<const int> GetEras() const noexcept override;
    std::span<const EraInfo> GetEraInfo() const noexcept override { return {}; }

protected:
    struct Facts {
        CALID id;
        CalendarKind kind = CalendarKind::Solar;
        LONGLONG firstDay = 0;  ///< The midnights that start the first and the last supported day.
        LONGLONG lastDay = DateToTicks(kLastYear, 12, 31);
        int daysInYearBefore = 365;  ///< Week numbers need the year before the first, which cannot be computed.
    };

    struct YearMonth {
        int year;
        int month;
    };

    explicit CCalendar(const Facts& facts) noexcept : m_facts(facts) {}

    /// The date of a value within the supported range.
    virtual CalendarDate Split(TickValue ticks) const noexcept = 0;

    TickValue ClampToSupportedRange(TickValue ticks) const noexcept;

    /// Where `months` lead from a date, when every year has twelve.
    static YearMonth ShiftMonth(const CalendarDate& date, int months) noexcept;

private:
    int WeekByFullDays(TickValue ticks, int firstDayOfWeek, int fullDays) const noexcept;
    int WeekBeforeFirstYear(int firstDayOfWeek, int fullDays) const noexcept;

    Facts m_facts;
};

}  // namespace vemo::DateTimeSupport
