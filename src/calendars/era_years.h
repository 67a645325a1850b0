#pragma once

#include "calendars/calendar.h"

namespace vemo::DateTimeSupport {

/// Maps between Gregorian years and the years of a list of eras.
class GregorianCalendarHelper {
public:
    /// Callers add it to a year like any offset, and so compute with the year before: dates that hosts stored from
    /// years outside every era were computed so.
    static constexpr int kNoYearOffset = -1;

    /// At least one era, the newest first.
    explicit GregorianCalendarHelper(std::vector<EraInfo> eras);

    std::span<const EraInfo> GetEraInfo() const noexcept { return m_eras; }
    std::span<const int> GetEras() const noexcept { return m_numbers; }

    /// 0 before the oldest era.
    int GetEra(TickValue ticks) const noexcept;

    /// A year may go on counting past the end of its era, as long as the newer eras have room for it.
    int GetYearOffset(int year, int era) const noexcept;
    int GetGregorianYear(int year, int era) const noexcept;

    /// `year` as the era of `ticks` counts it. Before the oldest era, the Gregorian year of `firstSupported`.
    int GetEraYear(int year, TickValue ticks, TickValue firstSupported) const noexcept;

private:
    const EraInfo* EraAt(TickValue ticks) const noexcept;

    std::vector<EraInfo> m_eras;
    std::vector<int> m_numbers;
};

/// The one era of a calendar that counts from a Gregorian year on, or from before the year 1.
std::vector<EraInfo> SingleEra(int yearOffset);

inline constexpr int kKoreanYearOffset = -2333;
inline constexpr int kTaiwanYearOffset = 1911;
inline constexpr int kThaiYearOffset = -543;

}  // namespace vemo::DateTimeSupport
