// The years of the calendars that follow the sky and not a rule. Their dates are proleptic Gregorian.
#pragma once

#include <array>
#include <cstdint>

namespace vemo::DateTimeSupport {

struct LunisolarYear {
    std::uint8_t leapMonthFollows;  ///< 0 in a year of twelve months.
    std::uint8_t month;             ///< Of the new year's day.
    std::uint8_t day;
    std::uint16_t longMonths;  ///< A bit for each month of 30 days, from the highest bit down.
};

extern const std::array<LunisolarYear, 200> kChineseYears;
inline constexpr int kFirstChineseYear = 1901;

extern const std::array<LunisolarYear, 1133> kKoreanYears;
inline constexpr int kFirstKoreanYear = 918;

struct UmAlQuraYear {
    std::uint32_t longMonths;  ///< A bit for each month of 30 days, from the lowest bit up.
    std::uint16_t year;        ///< Of the new year's day.
    std::uint8_t month;
    std::uint8_t day;
};

/// From 1318 on. The last row only says where the year 1500 ends.
extern const std::array<UmAlQuraYear, 184> kUmAlQuraYears;

}  // namespace vemo::DateTimeSupport
