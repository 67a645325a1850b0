#include "calendars/era_years.h"

namespace vemo::DateTimeSupport {

GregorianCalendarHelper::GregorianCalendarHelper(std::vector<EraInfo> eras) : m_eras(std::move(eras)) {
    for (const EraInfo& era : m_eras) m_numbers.push_back(era.era);
}

const EraInfo* GregorianCalendarHelper::EraAt(TickValue ticks) const noexcept {
    const auto found = std::ranges::find_if(m_eras, [&](const EraInfo& era) { return era.ticks <= ticks; });
    return found != m_eras.end() ? &*found : nullptr;
}

int GregorianCalendarHelper::GetEra(TickValue ticks) const noexcept {
    const EraInfo* era = EraAt(ticks);
    return era ? era->era : 0;
}

int GregorianCalendarHelper::GetYearOffset(int year, int era) const noexcept {
    int lastYear = 0;
    for (const EraInfo& info : m_eras) {
        lastYear += info.maxEraYear;
        if (era == kCurrentEra || era == info.era)
            return year >= info.minEraYear && year <= lastYear ? info.yearOffset : kNoYearOffset;
    }
    return kNoYearOffset;
}

int GregorianCalendarHelper::GetGregorianYear(int year, int era) const noexcept {
    return Saturate(LONGLONG{year} + GetYearOffset(year, era));
}

int GregorianCalendarHelper::GetEraYear(int year, TickValue ticks, TickValue firstSupported) const noexcept {
    const EraInfo* era = EraAt(ticks);
    return era ? year - era->yearOffset : GetDateParts(firstSupported).year;
}

std::vector<EraInfo> SingleEra(int yearOffset) {
    const int firstYear = std::max(yearOffset + 1, 1);
    return {{1, DateToTicks(firstYear, 1, 1), yearOffset, firstYear - yearOffset, kLastYear - yearOffset}};
}

}  // namespace vemo::DateTimeSupport
