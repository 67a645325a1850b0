// The calendars that have Gregorian days, months and weeks, and count their years in eras.
#pragma once

#include "calendars/era_years.h"
#include "calendars/gregorian_calendar.h"
#include "calendars/japanese_eras.h"

namespace vemo::DateTimeSupport {

/// The fields of a date are clamped into their ranges. An addition from or to a date outside the supported range
/// answers its input.
class EraCalendar : public CCalendar {
public:
    DateTimeValue ToDateTimeOfEra(const DateTimeParts& parts, int era) const noexcept final;
    DateTimeValue AddMonths(TickValue ticks, int months) const noexcept final;
    int GetDaysInMonthOfEra(int year, int month, int era) const noexcept final;
    int GetDaysInYearOfEra(int year, int era) const noexcept final;
    bool IsLeapDayOfEra(int year, int month, int day, int era) const noexcept final;
    bool IsLeapYearOfEra(int year, int era) const noexcept final;
    int GetWeekOfYear(TickValue ticks, WeekRule rule, int firstDayOfWeek) const noexcept final;
    int GetEra(TickValue ticks) const noexcept final { return m_years.GetEra(ticks); }
    std::span<const int> GetEras() const noexcept final { return m_years.GetEras(); }
    std::span<const EraInfo> GetEraInfo() const noexcept final { return m_years.GetEraInfo(); }

protected:
    EraCalendar(CALID id, LONGLONG firstDay, std::vector<EraInfo> eras)
        : CCalendar({id, CalendarKind::Solar, firstDay}), m_years(std::move(eras)) {}

    const GregorianCalendarHelper m_years;

private:
    CalendarDate Split(TickValue ticks) const noexcept final;

    const GregorianCalendar m_gregorian;
};

class JapaneseCalendar final : public EraCalendar {
public:
    explicit JapaneseCalendar(std::vector<EraInfo> eras = GetJapaneseEras())
        : EraCalendar(CAL_JAPAN, DateToTicks(1868, 9, 8), std::move(eras)) {}

    bool IsValidYear(int year, int era) const noexcept override { return m_years.GetYearOffset(year, era) >= 0; }
};

class KoreanCalendar final : public EraCalendar {
public:
    KoreanCalendar() : EraCalendar(CAL_KOREA, 0, SingleEra(kKoreanYearOffset)) {}
};

class TaiwanCalendar final : public EraCalendar {
public:
    TaiwanCalendar() : EraCalendar(CAL_TAIWAN, DateToTicks(1912, 1, 1), SingleEra(kTaiwanYearOffset)) {}
};

class ThaiBuddhistCalendar final : public EraCalendar {
public:
    ThaiBuddhistCalendar() : EraCalendar(CAL_THAI, 0, SingleEra(kThaiYearOffset)) {}
};

}  // namespace vemo::DateTimeSupport
