// The rule, zone and link lines of tzdata's source, read into values.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

inline constexpr std::size_t kLargestZoneSource = 4 << 20;  // A real one is some 110 KB.
inline constexpr int kFirstSourceYear = 1;
inline constexpr int kLastSourceYear = 9999;

/// Whose clock a time of day is read on: the zone's wall clock, its standard time, or UTC.
enum class SourceClock : std::uint8_t { kWall, kStandard, kUniversal };

/// A day of a month: a fixed one, the last of a weekday, or the first of a weekday on or after, or on or before, one.
struct SourceDay {
    enum class Kind : std::uint8_t { kFixed, kLast, kOnOrAfter, kOnOrBefore } kind = Kind::kFixed;
    unsigned day = 1;
    unsigned weekday = 0;  ///< 0 is Sunday.
};

/// A moment of a year, as a rule or the end of a zone line names it.
struct SourceMoment {
    unsigned month = 1;
    SourceDay day;
    int time = 0;  ///< Seconds after the day's midnight; may lie outside the day.
    SourceClock clock = SourceClock::kWall;
};

/// Seconds since 1970 of a moment of a year, read as UTC; empty for a day that the month does not have.
std::optional<std::int64_t> SourceSeconds(int year, const SourceMoment& moment);

struct SourceRule {
    int from = 0;
    int to = 0;
    SourceMoment at;
    int saving = 0;  ///< Seconds.
};

struct SourceZoneLine {
    int standard = 0;   ///< Seconds.
    std::string rules;  ///< The name of the rules; empty for a fixed saving.
    int saving = 0;
    std::optional<int> untilYear;
    SourceMoment until;
};

struct ZoneSource {
    std::map<std::string, std::vector<SourceRule>, std::less<>> rules;
    std::map<std::string, std::vector<SourceZoneLine>, std::less<>> zones;
    std::map<std::string, std::string, std::less<>> links;  ///< Name to target.
};

/// Empty when the text is larger than `kLargestZoneSource`, or when any line is not of a form read here: one that is
/// not spoils the whole text, so that no damaged text is half used.
std::optional<ZoneSource> ParseZoneSource(std::string_view text);

}  // namespace vemo
