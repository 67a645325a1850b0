// The four East Asian calendars. Taiwan's has the Chinese months and Japan's the Korean ones.
#pragma once

#include "calendars/east_asian_lunisolar_calendar.h"
#include "calendars/era_years.h"
#include "calendars/japanese_eras.h"

namespace vemo::DateTimeSupport {

class ChineseLunisolarCalendar final : public EastAsianLunisolarCalendar {
public:
    ChineseLunisolarCalendar() noexcept;
};

class KoreanLunisolarCalendar final : public EastAsianLunisolarCalendar {
public:
    KoreanLunisolarCalendar() noexcept;
};

/// Counts its years in eras. An era that starts before the lunar new year starts with a year 0.
class EraLunisolarCalendar : public EastAsianLunisolarCalendar {
public:
    int GetEra(TickValue ticks) const noexcept final { return m_years.GetEra(ticks); }
    std::span<const int> GetEras() const noexcept final { return m_years.GetEras(); }
    std::span<const EraInfo> GetEraInfo() const noexcept final { return m_allEras; }
    bool IsValidYear(int year, int era) const noexcept final;

protected:
    EraLunisolarCalendar(CALID id, int firstYear, std::span<const LunisolarYear> rows, int daysInYearBefore,
                         std::vector<EraInfo> eras);

private:
    int GetYearOfEra(int lunarYear, TickValue ticks) const noexcept final;
    int GetLunarYear(int year, int era) const noexcept final { return m_years.GetGregorianYear(year, era); }

    std::vector<EraInfo> m_allEras;
    GregorianCalendarHelper m_years;  ///< Only the eras that meet the table's years.
};

class JapaneseLunisolarCalendar final : public EraLunisolarCalendar {
public:
    explicit JapaneseLunisolarCalendar(std::vector<EraInfo> eras = GetJapaneseEras());
};

class TaiwanLunisolarCalendar final : public EraLunisolarCalendar {
public:
    TaiwanLunisolarCalendar();
};

}  // namespace vemo::DateTimeSupport
