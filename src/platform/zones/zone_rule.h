// The Windows-style rule of a time zone, and conversion by it.
#pragma once

#include <array>
#include <bit>

#include "platform/automation/ole_date.h"
#include "platform/text/text.h"

namespace vemo {

/// A name of up to 31 units. The field is stored as it stands, so a loaded one may lack its terminator.
struct RuleName {
    static constexpr std::size_t kLongest = 31;

    RuleName() = default;
    explicit RuleName(StringView text) noexcept { text.copy(units.data(), kLongest); }

    StringView view() const noexcept {
        const StringView field(units.data(), kLongest);
        return field.substr(0, field.find(u'\0'));
    }
    friend bool operator==(const RuleName&, const RuleName&) = default;

    std::array<char16_t, kLongest + 1> units{};
};

inline bool operator==(const SYSTEMTIME& a, const SYSTEMTIME& b) noexcept {
    using Fields = std::array<WORD, 8>;
    return std::bit_cast<Fields>(a) == std::bit_cast<Fields>(b);
}

/// Biases are minutes that are added to local time to give UTC. Each date is told in the time that it ends. With
/// year 0 it recurs, on the `wDay`-th (5 for the last) `wDayOfWeek` of its month.
struct TIME_ZONE_INFORMATION {
    LONG Bias = 0;
    RuleName StandardName;
    SYSTEMTIME StandardDate{};
    LONG StandardBias = 0;
    RuleName DaylightName;
    SYSTEMTIME DaylightDate{};  ///< Month 0 for no daylight time.
    LONG DaylightBias = 0;

    friend bool operator==(const TIME_ZONE_INFORMATION&, const TIME_ZONE_INFORMATION&) = default;
};
static_assert(sizeof(TIME_ZONE_INFORMATION) == 172);

/// Between a bias and an offset from UTC. Stored rules may hold any number, so this wraps.
constexpr LONG Negated(LONG minutes) noexcept { return static_cast<LONG>(0U - static_cast<ULONG>(minutes)); }

/// The wall-clock time that a date of a rule stands for in a year; nothing when it is invalid.
std::optional<MillisecondTime> RuleDateInYear(const SYSTEMTIME& date, int year) noexcept;

/// False also for an invalid rule.
bool IsDaylightTime(const TIME_ZONE_INFORMATION& rule, MillisecondTime utc) noexcept;

/// Nothing for an invalid time or rule, and outside the years 1601 to 30827. A repeated local time is read as daylight
/// time and a skipped one as standard time.
VEMO_PLATFORM_SERVICE std::optional<SYSTEMTIME> TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION& rule,
                                                                                const SYSTEMTIME& local) noexcept;
VEMO_PLATFORM_SERVICE std::optional<SYSTEMTIME> SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION& rule,
                                                                                const SYSTEMTIME& utc) noexcept;

/// Either of the two.
using RuleConversion = decltype(&TzSpecificLocalTimeToSystemTime);

}  // namespace vemo
