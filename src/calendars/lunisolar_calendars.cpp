/*
 * Sets up four calendars over tables of lunar years that a shared base class reads. The Chinese
 * and Korean calendars hand over a whole table, while the Taiwan and Japanese ones hand over a
 * slice of those same tables and count years in eras. For these two, an era and its year are
 * turned into a lunar year, which is then checked against the slice.
 */
#include "calendars/lunisolar_calendars.h"

namespace vemo::DateTimeSupport {
namespace {

constexpr int kFirstJapaneseYear = 1960;
constexpr int kJapaneseYearCount = 90;
constexpr int kFirstTaiwanYear = 1912;
constexpr int kTaiwanYearCount = 139;
// The length of the year just before a table's or slice's first row, which the rows themselves
// cannot tell.
constexpr int kDaysOf12Months = 354;
constexpr int kDaysOf13Months = 384;

// An era that ends in 1959 goes when the table starts in 1960, and one that ends in 1960 stays. If
// nothing is left the full list is used, so trimming never empties it.
std::vector<EraInfo> TrimEras(const std::vector<EraInfo>& eras, int firstYear, int lastYear) {
    std::vector<EraInfo> trimmed = eras;
    std::erase_if(trimmed, [&](const EraInfo& era) {
        return era.yearOffset + era.minEraYear >= lastYear || era.yearOffset + era.maxEraYear < firstYear;
    });
    return trimmed.empty() ? eras : trimmed;
}

}  // namespace

ChineseLunisolarCalendar::ChineseLunisolarCalendar() noexcept
    : EastAsianLunisolarCalendar(CAL_CHINESE_LUNISOLAR, kFirstChineseYear, kChineseYears, kDaysOf13Months) {}

KoreanLunisolarCalendar::KoreanLunisolarCalendar() noexcept
    : EastAsianLunisolarCalendar(CAL_KOREAN_LUNISOLAR, kFirstKoreanYear, kKoreanYears, kDaysOf13Months) {}

// The order matters: trimming asks the base for its first and last year, and m_years is built from
// m_allEras, which must therefore stay declared before it.
EraLunisolarCalendar::EraLunisolarCalendar(CALID id, int firstYear, std::span<const LunisolarYear> rows,
                                           int daysInYearBefore, std::vector<EraInfo> eras)
    : EastAsianLunisolarCalendar(id, firstYear, rows, daysInYearBefore),
      m_allEras(std::move(eras)),
      m_years(TrimEras(m_allEras, get_MinCalendarYear(), get_MaxCalendarYear())) {}

// Year 0 from an era's start to the lunar new year, as in January 1989: hosts' stored texts hold it.
int EraLunisolarCalendar::GetYearOfEra(int lunarYear, TickValue ticks) const noexcept {
    return m_years.GetEraYear(lunarYear, ticks, get_MinSupportedDateTime());
}

// Both tests are needed, as an era can have a year that lies outside the table.
bool EraLunisolarCalendar::IsValidYear(int year, int era) const noexcept {
    const int lunarYear = GetLunarYear(year, era);
    return m_years.GetYearOffset(year, era) != GregorianCalendarHelper::kNoYearOffset &&
           lunarYear >= get_MinCalendarYear() && lunarYear <= get_MaxCalendarYear();
}

// The slice starts 1960 - 918 = 1042 rows in and has 90 rows, for 1960 to 2049.
JapaneseLunisolarCalendar::JapaneseLunisolarCalendar(std::vector<EraInfo> eras)
    : EraLunisolarCalendar(CAL_JAPANESE_LUNISOLAR, kFirstJapaneseYear,
                           std::span(kKoreanYears).subspan(kFirstJapaneseYear - kFirstKoreanYear, kJapaneseYearCount),
                           kDaysOf12Months, std::move(eras)) {}

// The slice starts 1912 - 1901 = 11 rows in and has 139 rows, for 1912 to 2050.
TaiwanLunisolarCalendar::TaiwanLunisolarCalendar()
    : EraLunisolarCalendar(CAL_TAIWAN_LUNISOLAR, kFirstTaiwanYear,
                           std::span(kChineseYears).subspan(kFirstTaiwanYear - kFirstChineseYear, kTaiwanYearCount),
                           kDaysOf13Months, SingleEra(kTaiwanYearOffset)) {}

}  // namespace vemo::DateTimeSupport
